// The movie: the stream "mov.bin" of frame records and its index
// "IDX00.DAT", as the builder writes them, the splitter completes the index
// and the decoder and the player read them back.
//
// The window: width × height pixels (width even, 16..256; height 16..212),
// centred vertically and flush right on the screen. RowBytes = width / 2,
// WindowTop = (212 − height) div 2, WindowStart = WindowTop × 128 + 128 −
// RowBytes (the page offset of its top-left byte).
//
// Index "IDX00.DAT" (5 × kept frames + 10 bytes):
//
// | Offset     | Size | Field                                                   |
// |------------|------|---------------------------------------------------------|
// | 0          | 1    | margin: (128 − RowBytes) div 8                          |
// | 1          | 2    | WindowStart, little-endian                              |
// | 3          | 1    | movie piece count: (stream length + 524,287) div 524,288|
// | 4          | 1    | sound piece count (0 until the streams are cut)         |
// | 5 + 5k     | 5    | frame entry k                                           |
// | end − 5    | 5    | end entry: five bytes 0x00                              |
//
// Frame entry (position = the record's offset in the stream):
//
// | Byte | Content                                   |
// |------|-------------------------------------------|
// | 0    | wait in ticks of 1/60 s (1 or more)       |
// | 1    | (position div 16,384) div 256             |
// | 2    | (position div 16,384) mod 256             |
// | 3    | position mod 256                          |
// | 4    | (position div 256) mod 64 (below 64)      |
//
// "mov.bin": the frame records one after another from offset 0, except that a
// record never starts in the 32,768 bytes before the 4 MiB and 8 MiB marks
// (the next one starts at the mark). A record is shorter than 32,768 bytes;
// the player's range is 12 MiB. Frame record (no length stored):
//
// | Offset | Size | Field                                                      |
// |--------|------|------------------------------------------------------------|
// | 0      | 32   | palette: 16 entries of (red × 16 + blue, green)            |
// | 32     | 1    | copy line: first screen line of the band, 0 = no copy      |
// | 33     | 1    | bits 1-7: band's first pixel column (0 = whole line);      |
// |        |      | bit 0: target page                                         |
// | 34     | 1    | copy count: lines in the band (window height + top when    |
// |        |      | there is no copy)                                          |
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
// window's top-left byte of the target page; addresses only increase. The
// target page is 1 for the first record, then by turns.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "format/palette_entry.h"
#include "format/pieces.h"
#include "format/s05.h"
#include "format/screen.h"

namespace format {

// The window a movie may have.
inline constexpr int kMinWindowWidth = 16;
inline constexpr int kMaxWindowWidth = kScreenWidth;
inline constexpr int kMinWindowHeight = 16;
inline constexpr int kMaxWindowHeight = kScreenHeight;

// Frame record.
inline constexpr int kCopyLineOffset = 32;
inline constexpr int kCopyColumnOffset = 33;
inline constexpr int kCopyCountOffset = 34;
inline constexpr int kRecordHeaderBytes = 35;  // palette + copy header
static_assert(kPaletteBytes == kCopyLineOffset);
inline constexpr uint8_t kTargetPageBit = 0x01;  // in the copy column byte
inline constexpr uint8_t kCopyColumnMask = 0xFE;
inline constexpr int kLiteralBlockMax = 128;
inline constexpr uint8_t kShortAddressCommand = 0x80;
inline constexpr uint8_t kLongAddressCommand = 0xC0;
inline constexpr uint8_t kAddressHighMask = 0x3F;
inline constexpr int kAddressHighUnit = 256;  // the address's high part counts 256-byte steps of a bank
inline constexpr int kShortAddressBytes = 2;
inline constexpr int kLongAddressBytes = 3;
inline constexpr std::array<uint8_t, kLongAddressBytes> kEndMark = {0xC0, 0x00, 0x04};
inline constexpr int64_t kLongestRecord = 32767;
// Bytes a record can take at most: each literal costs at most an address
// command, a count byte and itself.
inline constexpr int kMaxRecordBytes = kRecordHeaderBytes + 5 * kScreenPixelBytes + 3;

// Index.
inline constexpr int kIndexHeaderBytes = 5;
inline constexpr int kMarginOffset = 0;
inline constexpr int kWindowStartOffset = 1;  // two bytes, little-endian
inline constexpr int kMoviePieceCountOffset = 3;
inline constexpr int kSoundPieceCountOffset = 4;
inline constexpr int kMarginUnit = 8;  // the margin counts 8-byte steps
inline constexpr int kFrameEntryBytes = 5;
inline constexpr int kEntryWaitOffset = 0;
inline constexpr int kEntryPageHighOffset = 1;
inline constexpr int kEntryPageLowOffset = 2;
inline constexpr int kEntryOffsetLowOffset = 3;
inline constexpr int kEntryOffsetHighOffset = 4;
inline constexpr int kEntryOffsetHighLimit = 64;  // the offset inside a stream page has 14 bits
inline constexpr int kStreamPageBytes = 16384;
// The most frames a movie keeps, and the index of that many with room to spare.
inline constexpr int kMaxFrames = 8000;
inline constexpr int kIndexBufferBytes = 65536;
static_assert(kIndexHeaderBytes + (kMaxFrames + 1) * kFrameEntryBytes <= kIndexBufferBytes);

// Stream: records never start in the last kSkippedZoneBytes before these
// marks; the player reaches 12 MiB of it.
inline constexpr int64_t kSkippedZoneBytes = 32768;
inline constexpr std::array<int64_t, 2> kSkippedZoneMarks = {4194304, 8388608};  // 4 MiB, 8 MiB
inline constexpr int64_t kStreamRangeBytes = 12582912;

// Time: the waits count ticks of 1/60 s; every source frame lasts 2 ticks.
inline constexpr int64_t kTicksPerSecond = 60;
inline constexpr int kTicksPerFrame = 2;

// Window geometry of a movie; the top-left corner of each S05 image.
struct WindowGeometry {
  int row_bytes = 0;  // width / 2
  int height = 0;
  int top = 0;    // (212 - height) / 2
  int start = 0;  // top * 128 + 128 - row_bytes: page offset of the top-left byte
  int Bytes() const { return row_bytes * height; }
};
// width even 16..256, height 16..212 (the caller checks them first).
WindowGeometry MakeWindowGeometry(int width, int height);

// Page offset of window position e (e may be one past the last position).
inline int WindowOffset(const WindowGeometry& g, int e) {
  return (e / g.row_bytes) * kScreenLineBytes + e % g.row_bytes + g.start;
}

struct IndexHeader {
  uint8_t margin = 0;
  uint16_t window_start = 0;
  uint8_t movie_piece_count = 0;
  uint8_t sound_piece_count = 0;
};
IndexHeader MakeIndexHeader(const WindowGeometry& g, int64_t stream_length);
void WriteIndexHeader(const IndexHeader& header, std::span<uint8_t, kIndexHeaderBytes> out);

struct FrameEntry {
  uint8_t wait = 0;
  int64_t position = 0;  // offset of the record in the stream
};
void WriteFrameEntry(const FrameEntry& entry, std::span<uint8_t, kFrameEntryBytes> out);
// The entry's position with byte 4 taken below 64.
FrameEntry ReadFrameEntry(std::span<const uint8_t, kFrameEntryBytes> in);

// Number of pieces the stream is cut into.
int MoviePieceCount(int64_t stream_length);

// Where the record after one that ends at `end` starts: a start in the last
// 32,768 bytes before the 4 MiB or 8 MiB mark moves to the mark.
int64_t NextRecordStart(int64_t end);

}  // namespace format
