// The movie decoder (format/movie.h holds the layouts it reads). Its
// decoding is written apart from the builder's encoding, so that each
// checks the other.
#include "format/movie_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace format {
namespace {

// Window geometry limits.
constexpr int kNarrowestRowBytes = kMinWindowWidth / kPixelsPerByte;
// The lowest window has the smallest height, so this is (212 − 16) / 2 = 98.
constexpr int kLowestWindowTop = (kScreenHeight - kMinWindowHeight) / 2;
// The header and the end entry alone make a valid index of a movie without frames.
constexpr size_t kIndexShortest = kIndexHeaderBytes + kFrameEntryBytes;

// page_offset counts from the start of a page, not of the screen buffer. The right edge needs no
// test because the window is flush right.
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
  // Without a copy, the column and count are not checked, since the count then has another
  // meaning.
  if (line == 0) return {};
  const int column = record[kCopyColumnOffset] & kCopyColumnMask;
  const int count = record[kCopyCountOffset];
  // Column 0 stands for all 256 pixels, and column 128 leaves 128 pixels, or 64 bytes. The mask
  // makes the column even, so the halving is exact.
  const int band_bytes = (column == 0 ? kScreenWidth : kScreenWidth - column) / 2;
  // The band ends at the right edge like the window, so comparing widths is enough to check its
  // left side. These tests also keep the copy below within the page.
  if (band_bytes > index.row_bytes || count == 0 || line < index.window_top ||
      line + count > index.window_top + index.window_height) {
    return std::string(kCopyBandOutsideWindow);
  }
  frame.copy_line = line;
  frame.copy_lines = count;
  frame.copy_bytes = band_bytes;
  // The target page changes after each decoded frame, so the other page holds the previous
  // picture, or zeros for the first record.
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
  // Banks and addresses count from the start of the screen buffer, across both pages; only the
  // window tests use offsets within a page.
  int bank = 2 * page;
  int address = page_begin + decoder.index.window_start;
  for (;;) {
    // At a command boundary with no byte left the end mark is missing.
    if (at >= limit) return std::string(kRecordMissingEndMark);
    const uint8_t b = s[at];
    if (b < kShortAddressCommand) {
      const size_t count = static_cast<size_t>(b) + 1;
      // Since at is below limit here, the subtraction cannot wrap below zero.
      if (limit - at - 1 < count) return std::string(CutOffMessage(limit, s.size()));
      for (size_t i = 0; i < count; ++i) {
        // Checked for each byte, so the part of a block that fits is already on the screen when
        // this fails.
        if (address >= page_end) return std::string(kLiteralPastPage);
        decoder.screen[static_cast<size_t>(address)] = s[at + 1 + i];
        // Writes outside the window but inside the page are counted and still carried out; they do
        // not stop the decoding.
        if (!InsideWindow(decoder.index, address - page_begin)) ++frame.bytes_outside_window;
        ++address;
      }
      at += 1 + count;
      continue;
    }
    const bool long_form = b >= kLongAddressCommand;
    const size_t length = long_form ? kLongAddressBytes : kShortAddressBytes;
    if (limit - at < length) return std::string(CutOffMessage(limit, s.size()));
    // The end mark must be recognised before the bank is checked, because its bank 4 would be
    // refused as an address outside the page.
    if (long_form && std::equal(kEndMark.begin(), kEndMark.end(), s.begin() + static_cast<std::ptrdiff_t>(at))) {
      end = at + kLongAddressBytes;
      return {};
    }
    int new_bank = bank;
    if (long_form) {
      new_bank = s[at + 2];
      // Only the two banks of the target page are accepted, which keeps the other page unchanged
      // as the source for copies.
      if (new_bank != 2 * page && new_bank != 2 * page + 1) return std::string(kAddressOutsidePage);
    }
    // The command C5 10 02 gives 2 × 16,384 + 5 × 256 + 16 = 34,064. The short form 85 10 gives
    // the same address while bank 2 is current.
    const int new_address = new_bank * kBankBytes + (b & kAddressHighMask) * kAddressHighUnit + s[at + 1];
    // An address equal to the current one is accepted; only a step back is refused.
    if (new_address < address) return std::string(kAddressDecreasing);
    const int page_offset = new_address - page_begin;
    if (!InsideWindow(decoder.index, page_offset) && page_offset != PastWindowOffset(decoder.index)) {
      ++frame.addresses_outside_window;
    }
    // The bank is kept because later short commands carry none of their own.
    bank = new_bank;
    address = new_address;
    at += length;
  }
}

// Packs the window rows without the screen's left margin, so row r begins at r × row_bytes in the
// result.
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

// The length checks come first because the later reads of the header and end entry depend on them.
// A failure after those checks can leave index partly filled, so it is complete only when the
// returned message is empty.
std::string ReadMovieIndex(std::span<const uint8_t> bytes, size_t stream_length, int window_height,
                           MovieIndex& index) {
  if (bytes.size() < kIndexShortest) return std::string(kIndexTooShort);
  // Valid lengths are 10, 15, 20 and so on; 25 bytes hold three frame entries.
  if ((bytes.size() - kIndexShortest) % kFrameEntryBytes != 0) return std::string(kIndexLengthNotEntries);
  const auto end_entry = bytes.last(kFrameEntryBytes);
  if (std::any_of(end_entry.begin(), end_entry.end(), [](uint8_t v) { return v != 0; })) {
    return std::string(kIndexMissingEndEntry);
  }

  index = MovieIndex{};
  index.margin = bytes[kMarginOffset];
  index.window_start = bytes[kWindowStartOffset] | (bytes[kWindowStartOffset + 1] << 8);
  const int left = index.window_start % kScreenLineBytes;
  index.row_bytes = kScreenLineBytes - left;
  index.window_top = index.window_start / kScreenLineBytes;
  if (index.row_bytes < kNarrowestRowBytes || index.window_top > kLowestWindowTop) {
    return std::string(kIndexWindowStartOutOfRange);
  }
  if (index.margin != left / kMarginUnit) return std::string(kIndexMarginMismatch);
  // The height cannot be derived from the index, as 105 and 106 both give top 53. The caller
  // supplies it, and it is only checked for agreement.
  if (window_height < kMinWindowHeight || window_height > kScreenHeight ||
      (kScreenHeight - window_height) / 2 != index.window_top) {
    return std::string(kIndexHeightMismatch);
  }
  index.window_height = window_height;
  index.movie_piece_count = bytes[kMoviePieceCountOffset];
  index.sound_piece_count = bytes[kSoundPieceCountOffset];
  // The stored count is one byte, so a stream of more than 255 pieces cannot match.
  if (index.movie_piece_count != MoviePieceCount(static_cast<int64_t>(stream_length))) {
    return std::string(kIndexPieceCountMismatch);
  }

  const size_t count = (bytes.size() - kIndexShortest) / kFrameEntryBytes;
  index.entries.reserve(count);
  for (size_t k = 0; k < count; ++k) {
    const auto e = bytes.subspan(kIndexHeaderBytes + k * kFrameEntryBytes, kFrameEntryBytes);
    if (e[kEntryWaitOffset] == 0) return std::string(kIndexZeroWait);
    if (e[kEntryOffsetHighOffset] >= kEntryOffsetHighLimit) return std::string(kIndexBadOffset);
    const int64_t stream_page = e[kEntryPageHighOffset] * 256 + e[kEntryPageLowOffset];
    const int64_t position = stream_page * kStreamPageBytes + e[kEntryOffsetHighOffset] * 256 + e[kEntryOffsetLowOffset];
    // DecodeNextFrame depends on each position being inside the stream when it subtracts it from
    // limit. The largest position an entry can express, 65,535 × 16,384 + 16,383, fits in an
    // int32_t.
    if (position >= static_cast<int64_t>(stream_length)) return std::string(kIndexPositionBeyondStream);
    index.entries.push_back({e[kEntryWaitOffset], static_cast<int32_t>(position)});
  }
  return {};
}

// Must succeed before DecodeNextFrame is called. It resets the whole decoder, so it also serves to
// start again from the first frame.
std::string StartMovieDecoding(std::span<const uint8_t> stream, std::span<const uint8_t> index_bytes,
                               int window_height, MovieDecoder& decoder) {
  decoder = MovieDecoder{};
  decoder.stream = stream;
  std::string message = ReadMovieIndex(index_bytes, stream.size(), window_height, decoder.index);
  if (!message.empty()) return message;
  // The stream length is otherwise checked after the last record, which a movie without entries
  // never reaches.
  if (decoder.index.entries.empty() && !stream.empty()) return std::string(kStreamLengthMismatch);
  decoder.screen.assign(static_cast<size_t>(kDisplayPages) * kDisplayPageBytes, 0);
  return {};
}

bool MovieDecodingDone(const MovieDecoder& decoder) {
  return decoder.next_entry >= decoder.index.entries.size();
}

// Decodes one record onto the target page and checks where it ends. The page and entry number
// advance only on success, but a failure may leave the screen and frame partly changed, so
// decoding should not be continued from there.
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
  // If the next entry does not lie further on, the stream's end is the limit, and the comparison
  // with next_start below reports the bad order.
  if (k + 1 < entries.size() && static_cast<size_t>(entries[k + 1].position) > position) {
    limit = static_cast<size_t>(entries[k + 1].position);
  }
  if (limit - position < kRecordHeaderBytes) return std::string(CutOffMessage(limit, decoder.stream.size()));
  const std::span<const uint8_t> head = decoder.stream.subspan(position, kRecordHeaderBytes);
  // Compared before the screen is touched; a record for the wrong page would copy and draw over
  // the picture the next one builds on.
  if ((head[kCopyColumnOffset] & kTargetPageBit) != decoder.target_page) return std::string(kRecordWrongPage);

  frame = DecodedFrame{};
  frame.wait = entry.wait;
  frame.position = entry.position;
  frame.target_page = decoder.target_page;
  std::copy(head.begin(), head.begin() + kPaletteBytes, frame.palette.begin());

  // The copy comes first because the commands then draw the changes over the copied band.
  std::string message = ApplyCopyBand(decoder, head, frame);
  if (!message.empty()) return message;
  size_t end = 0;
  message = ApplyCommands(decoder, position + kRecordHeaderBytes, limit, end, frame);
  if (!message.empty()) return message;
  if (static_cast<int64_t>(end - position) > kLongestRecord) return std::string(kRecordTooLong);
  frame.record_length = static_cast<int32_t>(end - position);

  // A record ending at 4,170,000 needs its successor at 4,194,304. The last record follows the
  // same rule, so the stream must then be filled up to the mark.
  const int64_t next_start = NextRecordStart(static_cast<int64_t>(end));
  if (k + 1 < entries.size()) {
    if (entries[k + 1].position != next_start) return std::string(kRecordNotFollowing);
  } else if (static_cast<int64_t>(decoder.stream.size()) != next_start) {
    return std::string(kStreamLengthMismatch);
  }

  // CopyWindow reads the page named by target_page, so it must run before the switch.
  CopyWindow(decoder, frame.window);
  decoder.target_page = 1 - decoder.target_page;
  ++decoder.next_entry;
  return {};
}

// On failure, frames keeps the pictures decoded before the bad record, and the message tells why
// decoding stopped.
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

}  // namespace format
