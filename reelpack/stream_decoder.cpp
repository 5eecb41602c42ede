// The movie stream and its index, as the decoder reads them.
//
// "IDX00.DAT" (5 × kept frames + 10 bytes):
//
// | Offset     | Size | Field                                                   |
// |------------|------|---------------------------------------------------------|
// | 0          | 1    | margin: (128 − RowBytes) div 8                          |
// | 1          | 2    | WindowStart = WindowTop × 128 + 128 − RowBytes, LE      |
// | 3          | 1    | movie piece count: (stream length + 524,287) div 524,288|
// | 4          | 1    | sound piece count (0 until the streams are cut)         |
// | 5 + 5k     | 5    | frame entry k                                           |
// | end − 5    | 5    | end entry: five bytes 0x00                              |
//
// Frame entry: byte 0 the wait in ticks (1 or more); position of the record =
// (byte 1 × 256 + byte 2) × 16,384 + byte 4 × 256 + byte 3, byte 4 below 64.
//
// "mov.bin": the frame records one after another from offset 0, except that a
// record never starts in the 32,768 bytes before the 4 MiB and 8 MiB marks
// (the next one starts at the mark). Frame record:
//
// | Offset | Size | Field                                                      |
// |--------|------|------------------------------------------------------------|
// | 0      | 32   | palette: 16 entries of (red × 16 + blue, green)            |
// | 32     | 1    | copy line: first screen line of the band, 0 = no copy      |
// | 33     | 1    | bits 1-7: band's first pixel column (0 = whole line);      |
// |        |      | bit 0: target page                                         |
// | 34     | 1    | copy count: lines in the band (meaningless without a copy) |
// | 35     | ...  | commands, up to and including the end mark                 |
//
// Commands, by their first byte b:
//
// | b           | Length | Meaning                                                   |
// |-------------|--------|-----------------------------------------------------------|
// | 0x00 - 0x7F | b + 2  | literal block: b + 1 pixel bytes stored at the write      |
// |             |        | address, which advances by one after each                 |
// | 0x80 - 0xBF | 2      | write address = bank × 16,384 + (b & 0x3F) × 256 + byte 1 |
// | 0xC0 - 0xFF | 3      | bank = byte 2, then as above                              |
// | C0 00 04    | 3      | end mark (bank 4, which no real command uses)             |
//
// A record starts with bank = 2 × target page and the write address at the
// window's top-left byte of the target page; addresses only increase.
#include "reelpack/stream_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "reelpack/movie_format.h"
#include "shell/piece_size.h"
#include "shell/screen_layout.h"

namespace reelpack::decoding {
namespace {

// The layouts' numbers are the builder's (reelpack/movie_format.h); the
// decoding below is written apart from the builder, so that it checks it.

// Index layout.
constexpr size_t kIndexHeaderBytes = reelpack::kIndexHeaderBytes;
constexpr size_t kIndexEntryBytes = reelpack::kFrameEntryBytes;
constexpr size_t kIndexShortest = kIndexHeaderBytes + kIndexEntryBytes;
constexpr size_t kMarginByte = reelpack::kMarginOffset;
constexpr size_t kWindowStartLow = reelpack::kWindowStartOffset;
constexpr size_t kWindowStartHigh = reelpack::kWindowStartOffset + 1;
constexpr size_t kMoviePiecesByte = reelpack::kMoviePieceCountOffset;
constexpr size_t kSoundPiecesByte = reelpack::kSoundPieceCountOffset;
constexpr size_t kEntryWait = reelpack::kEntryWaitOffset;
constexpr size_t kEntryPageHigh = reelpack::kEntryPageHighOffset;
constexpr size_t kEntryPageLow = reelpack::kEntryPageLowOffset;
constexpr size_t kEntryOffsetLow = reelpack::kEntryOffsetLowOffset;
constexpr size_t kEntryOffsetHigh = reelpack::kEntryOffsetHighOffset;
constexpr int kOffsetHighLimit = reelpack::kEntryOffsetHighLimit;
constexpr int64_t kStreamPageBytes = reelpack::kStreamPageBytes;
constexpr int kMarginUnit = reelpack::kMarginUnit;

// Window geometry limits.
constexpr int kNarrowestRowBytes = reelpack::kMinWindowWidth / shell::kPixelsPerByte;
constexpr int kShortestWindow = reelpack::kMinWindowHeight;
constexpr int kLowestWindowTop = (shell::kScreenHeight - kShortestWindow) / 2;

// Where records may start.
struct SkippedZone {
  int64_t after;  // a record ending beyond this ...
  int64_t mark;   // ... and before the mark makes the next start at the mark
};
constexpr std::array<SkippedZone, 2> kSkippedZones = {
    SkippedZone{reelpack::kSkippedZoneMarks[0] - reelpack::kSkippedZoneBytes, reelpack::kSkippedZoneMarks[0]},
    SkippedZone{reelpack::kSkippedZoneMarks[1] - reelpack::kSkippedZoneBytes, reelpack::kSkippedZoneMarks[1]}};
constexpr int64_t kLongestRecord = reelpack::kLongestRecord;

// Record layout.
constexpr size_t kCopyLineOffset = reelpack::kCopyLineOffset;
constexpr size_t kCopyColumnOffset = reelpack::kCopyColumnOffset;
constexpr size_t kCopyCountOffset = reelpack::kCopyCountOffset;
constexpr size_t kCommandsOffset = reelpack::kRecordHeaderBytes;
constexpr uint8_t kTargetPageBit = reelpack::kTargetPageBit;
constexpr uint8_t kCopyColumnMask = reelpack::kCopyColumnMask;
constexpr int kScreenPixelsPerLine = shell::kScreenWidth;

// Commands.
constexpr uint8_t kFirstShortCommand = reelpack::kShortAddressCommand;
constexpr uint8_t kFirstLongCommand = reelpack::kLongAddressCommand;
constexpr uint8_t kAddressHighMask = reelpack::kAddressHighMask;
constexpr int kAddressHighUnit = reelpack::kAddressHighUnit;
constexpr size_t kShortCommandBytes = reelpack::kShortAddressBytes;
constexpr size_t kLongCommandBytes = reelpack::kLongAddressBytes;
constexpr const std::array<uint8_t, kLongCommandBytes>& kEndMark = reelpack::kEndMark;

int64_t MoviePieces(int64_t stream_length) { return shell::PieceCount(stream_length); }

bool InsideWindow(const MovieIndex& index, int page_offset) {
  const int line = page_offset / kScreenLineBytes;
  const int byte = page_offset % kScreenLineBytes;
  return line >= index.window_top && line < index.window_top + index.window_height &&
         byte >= kScreenLineBytes - index.row_bytes;
}

// The page offset one row below the window's last row, at its left column:
// where the address command of a skip that reaches the window's end points.
int PastWindowOffset(const MovieIndex& index) {
  return (index.window_top + index.window_height) * kScreenLineBytes + kScreenLineBytes - index.row_bytes;
}

// The message for a command that needs bytes beyond limit: at the end of the
// stream the record is cut off; before the next record it ran into that one.
std::string_view CutOffMessage(size_t limit, size_t stream_length) {
  return limit < stream_length ? kRecordMissingEndMark : kRecordPastStream;
}

// Copies the band of the copy header from the other page into the target page.
std::string ApplyCopyBand(MovieDecoder& decoder, std::span<const uint8_t> record, DecodedFrame& frame) {
  const MovieIndex& index = decoder.index;
  const int line = record[kCopyLineOffset];
  if (line == 0) return {};
  const int column = record[kCopyColumnOffset] & kCopyColumnMask;
  const int count = record[kCopyCountOffset];
  const int band_bytes = (column == 0 ? kScreenPixelsPerLine : kScreenPixelsPerLine - column) / 2;
  if (band_bytes > index.row_bytes || count == 0 || line < index.window_top ||
      line + count > index.window_top + index.window_height) {
    return std::string(kCopyBandOutsideWindow);
  }
  frame.copy_line = line;
  frame.copy_lines = count;
  frame.copy_bytes = band_bytes;
  uint8_t* target = decoder.screen.data() + decoder.target_page * kDisplayPageBytes;
  const uint8_t* other = decoder.screen.data() + (1 - decoder.target_page) * kDisplayPageBytes;
  const int first_byte = kScreenLineBytes - band_bytes;
  for (int y = line; y < line + count; ++y) {
    const int at = y * kScreenLineBytes + first_byte;
    std::memcpy(target + at, other + at, static_cast<size_t>(band_bytes));
  }
  return {};
}

// Applies the commands from offset `at` of the stream up to the end mark,
// reading no byte at or beyond limit. Sets `end` behind the end mark.
std::string ApplyCommands(MovieDecoder& decoder, size_t at, size_t limit, size_t& end, DecodedFrame& frame) {
  const std::span<const uint8_t> s = decoder.stream;
  const int page = decoder.target_page;
  const int page_begin = page * kDisplayPageBytes;
  const int page_end = page_begin + kDisplayPageBytes;
  int bank = 2 * page;
  int address = page_begin + decoder.index.window_start;
  for (;;) {
    // At a command boundary with no byte left the end mark is missing.
    if (at >= limit) return std::string(kRecordMissingEndMark);
    const uint8_t b = s[at];
    if (b < kFirstShortCommand) {
      const size_t count = static_cast<size_t>(b) + 1;
      if (limit - at - 1 < count) return std::string(CutOffMessage(limit, s.size()));
      for (size_t i = 0; i < count; ++i) {
        if (address >= page_end) return std::string(kLiteralPastPage);
        decoder.screen[static_cast<size_t>(address)] = s[at + 1 + i];
        if (!InsideWindow(decoder.index, address - page_begin)) ++frame.bytes_outside_window;
        ++address;
      }
      at += 1 + count;
      continue;
    }
    const bool long_form = b >= kFirstLongCommand;
    const size_t length = long_form ? kLongCommandBytes : kShortCommandBytes;
    if (limit - at < length) return std::string(CutOffMessage(limit, s.size()));
    if (long_form && std::equal(kEndMark.begin(), kEndMark.end(), s.begin() + static_cast<std::ptrdiff_t>(at))) {
      end = at + kLongCommandBytes;
      return {};
    }
    int new_bank = bank;
    if (long_form) {
      new_bank = s[at + 2];
      if (new_bank != 2 * page && new_bank != 2 * page + 1) return std::string(kAddressOutsidePage);
    }
    const int new_address = new_bank * kBankBytes + (b & kAddressHighMask) * kAddressHighUnit + s[at + 1];
    if (new_address < address) return std::string(kAddressDecreasing);
    const int page_offset = new_address - page_begin;
    if (!InsideWindow(decoder.index, page_offset) && page_offset != PastWindowOffset(decoder.index)) {
      ++frame.addresses_outside_window;
    }
    bank = new_bank;
    address = new_address;
    at += length;
  }
}

void CopyWindow(const MovieDecoder& decoder, std::vector<uint8_t>& window) {
  const MovieIndex& index = decoder.index;
  const size_t row_bytes = static_cast<size_t>(index.row_bytes);
  window.resize(row_bytes * static_cast<size_t>(index.window_height));
  const uint8_t* page = decoder.screen.data() + decoder.target_page * kDisplayPageBytes;
  for (int r = 0; r < index.window_height; ++r) {
    const uint8_t* line = page + (index.window_top + r) * kScreenLineBytes + (kScreenLineBytes - index.row_bytes);
    std::memcpy(window.data() + static_cast<size_t>(r) * row_bytes, line, row_bytes);
  }
}

}  // namespace

int64_t NextRecordStart(int64_t record_end) {
  for (const SkippedZone& zone : kSkippedZones) {
    if (record_end > zone.after && record_end < zone.mark) return zone.mark;
  }
  return record_end;
}

std::string ReadMovieIndex(std::span<const uint8_t> bytes, size_t stream_length, int window_height,
                           MovieIndex& index) {
  if (bytes.size() < kIndexShortest) return std::string(kIndexTooShort);
  if ((bytes.size() - kIndexShortest) % kIndexEntryBytes != 0) return std::string(kIndexLengthNotEntries);
  const auto end_entry = bytes.last(kIndexEntryBytes);
  if (std::any_of(end_entry.begin(), end_entry.end(), [](uint8_t v) { return v != 0; })) {
    return std::string(kIndexMissingEndEntry);
  }

  index = MovieIndex{};
  index.margin = bytes[kMarginByte];
  index.window_start = bytes[kWindowStartLow] | (bytes[kWindowStartHigh] << 8);
  const int left = index.window_start % kScreenLineBytes;
  index.row_bytes = kScreenLineBytes - left;
  index.window_top = index.window_start / kScreenLineBytes;
  if (index.row_bytes < kNarrowestRowBytes || index.window_top > kLowestWindowTop) {
    return std::string(kIndexWindowStartOutOfRange);
  }
  if (index.margin != left / kMarginUnit) return std::string(kIndexMarginMismatch);
  if (window_height < kShortestWindow || window_height > kScreenLines ||
      (kScreenLines - window_height) / 2 != index.window_top) {
    return std::string(kIndexHeightMismatch);
  }
  index.window_height = window_height;
  index.movie_piece_count = bytes[kMoviePiecesByte];
  index.sound_piece_count = bytes[kSoundPiecesByte];
  if (index.movie_piece_count != MoviePieces(static_cast<int64_t>(stream_length))) {
    return std::string(kIndexPieceCountMismatch);
  }

  const size_t count = (bytes.size() - kIndexShortest) / kIndexEntryBytes;
  index.entries.reserve(count);
  for (size_t k = 0; k < count; ++k) {
    const auto e = bytes.subspan(kIndexHeaderBytes + k * kIndexEntryBytes, kIndexEntryBytes);
    if (e[kEntryWait] == 0) return std::string(kIndexZeroWait);
    if (e[kEntryOffsetHigh] >= kOffsetHighLimit) return std::string(kIndexBadOffset);
    const int64_t stream_page = e[kEntryPageHigh] * 256 + e[kEntryPageLow];
    const int64_t position = stream_page * kStreamPageBytes + e[kEntryOffsetHigh] * 256 + e[kEntryOffsetLow];
    if (position >= static_cast<int64_t>(stream_length)) return std::string(kIndexPositionBeyondStream);
    index.entries.push_back({e[kEntryWait], static_cast<int32_t>(position)});
  }
  return {};
}

std::string StartMovieDecoding(std::span<const uint8_t> stream, std::span<const uint8_t> index_bytes,
                               int window_height, MovieDecoder& decoder) {
  decoder = MovieDecoder{};
  decoder.stream = stream;
  std::string message = ReadMovieIndex(index_bytes, stream.size(), window_height, decoder.index);
  if (!message.empty()) return message;
  if (decoder.index.entries.empty() && !stream.empty()) return std::string(kStreamLengthMismatch);
  decoder.screen.assign(static_cast<size_t>(kDisplayPages) * kDisplayPageBytes, 0);
  return {};
}

bool MovieDecodingDone(const MovieDecoder& decoder) {
  return decoder.next_entry >= decoder.index.entries.size();
}

std::string DecodeNextFrame(MovieDecoder& decoder, DecodedFrame& frame) {
  if (MovieDecodingDone(decoder)) return std::string(kNoEntryLeft);
  const std::vector<IndexEntry>& entries = decoder.index.entries;
  const size_t k = decoder.next_entry;
  const IndexEntry& entry = entries[k];
  const size_t position = static_cast<size_t>(entry.position);
  // The first record starts the stream; each later one was checked against
  // the end of the record before it.
  if (k == 0 && entry.position != 0) return std::string(kRecordNotFollowing);

  // The record may use the bytes up to the next record's start.
  size_t limit = decoder.stream.size();
  if (k + 1 < entries.size() && static_cast<size_t>(entries[k + 1].position) > position) {
    limit = static_cast<size_t>(entries[k + 1].position);
  }
  if (limit - position < kCommandsOffset) return std::string(CutOffMessage(limit, decoder.stream.size()));
  const std::span<const uint8_t> head = decoder.stream.subspan(position, kCommandsOffset);
  if ((head[kCopyColumnOffset] & kTargetPageBit) != decoder.target_page) return std::string(kRecordWrongPage);

  frame = DecodedFrame{};
  frame.wait = entry.wait;
  frame.position = entry.position;
  frame.target_page = decoder.target_page;
  std::copy(head.begin(), head.begin() + kPaletteBytes, frame.palette.begin());

  std::string message = ApplyCopyBand(decoder, head, frame);
  if (!message.empty()) return message;
  size_t end = 0;
  message = ApplyCommands(decoder, position + kCommandsOffset, limit, end, frame);
  if (!message.empty()) return message;
  if (static_cast<int64_t>(end - position) > kLongestRecord) return std::string(kRecordTooLong);
  frame.record_length = static_cast<int32_t>(end - position);

  const int64_t next_start = NextRecordStart(static_cast<int64_t>(end));
  if (k + 1 < entries.size()) {
    if (entries[k + 1].position != next_start) return std::string(kRecordNotFollowing);
  } else if (static_cast<int64_t>(decoder.stream.size()) != next_start) {
    return std::string(kStreamLengthMismatch);
  }

  CopyWindow(decoder, frame.window);
  decoder.target_page = 1 - decoder.target_page;
  ++decoder.next_entry;
  return {};
}

std::string DecodeMovie(std::span<const uint8_t> stream, std::span<const uint8_t> index_bytes,
                        int window_height, std::vector<DecodedFrame>& frames) {
  frames.clear();
  MovieDecoder decoder;
  std::string message = StartMovieDecoding(stream, index_bytes, window_height, decoder);
  while (message.empty() && !MovieDecodingDone(decoder)) {
    DecodedFrame frame;
    message = DecodeNextFrame(decoder, frame);
    if (message.empty()) frames.push_back(std::move(frame));
  }
  return message;
}

}  // namespace reelpack::decoding
