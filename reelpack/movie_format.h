// The layouts reelpack reads and writes: the window of an S05 image, the
// frame records of the movie stream "mov.bin" and the index "IDX00.DAT".
//
// reelpack reads of an S05 image (shell/s05_format.h; at least 30,375 bytes,
// nothing else is checked) the window rows of its pixel area and its palette.
//
// FrameRecord (one per kept frame, no length stored):
//   | offset | size | content                                                  |
//   | 0      | 32   | palette, 16 entries of 2 bytes, in the frame's new order   |
//   | 32     | 1    | copy line (0: no copy)                                     |
//   | 33     | 1    | copy column (bits 1-7) and target page (bit 0)             |
//   | 34     | 1    | copy count (window height + top when there is no copy)     |
//   | 35     | ...  | commands, up to and including the end mark                 |
// Commands, by their first byte b:
//   0x00-0x7F  literal block: b + 1 pixel bytes follow
//   0x80-0xBF  short address: offset (b & 0x3F) * 256 + next byte in the current bank
//   0xC0-0xFF  long address: as short, then the new bank byte
//   C0 00 04   end mark (a long address with bank 4, which no real command uses)
//
// Index "IDX00.DAT" (5 * kept frames + 10 bytes):
//   | offset  | size | content                                                 |
//   | 0       | 1    | (128 - row bytes) / 8                                   |
//   | 1       | 2    | window start, little-endian                             |
//   | 3       | 1    | movie piece count: (stream length + 524,287) / 524,288  |
//   | 4       | 1    | sound piece count: 0 (filled in later by the splitter)  |
//   | 5 + 5k  | 5    | FrameEntry k                                            |
//   | ...     | 5    | end entry: five zero bytes                              |
// FrameEntry:
//   | 0 | wait in ticks (1 or more)            |
//   | 1 | (position / 16,384) / 256            |
//   | 2 | (position / 16,384) % 256            |
//   | 3 | position % 256                       |
//   | 4 | (position / 256) % 64                |
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "shell/piece_size.h"
#include "shell/s05_format.h"
#include "shell/screen_layout.h"

namespace reelpack {

// Screen memory as the records address it.
inline constexpr int kScreenRowBytes = shell::kScreenLineBytes;  // bytes of one screen line (256 pixels)
inline constexpr int kScreenLines = shell::kScreenHeight;
inline constexpr int kPageBytes = shell::kDisplayPageBytes;  // one display page
inline constexpr int kBankBytes = shell::kBankBytes;
inline constexpr int kMaxWindowBytes = kScreenRowBytes * kScreenLines;  // 27,136

// S05 image.
inline constexpr int kS05MinimumBytes = shell::kS05FileSize;
inline constexpr int kS05PixelOffset = shell::kS05PixelOffset;
inline constexpr int kS05PaletteOffset = shell::kS05PaletteOffset;
inline constexpr int kPaletteBytes = shell::kPaletteBytes;  // 16 entries of 2 bytes
inline constexpr int kPaletteEntries = shell::kPaletteEntries;

// FrameRecord.
inline constexpr int kCopyLineOffset = 32;
inline constexpr int kCopyColumnOffset = 33;
inline constexpr int kCopyCountOffset = 34;
inline constexpr int kRecordHeaderBytes = 35;  // palette + copy header
inline constexpr uint8_t kTargetPageBit = 0x01;    // in the copy column byte
inline constexpr uint8_t kCopyColumnMask = 0xFE;
inline constexpr int kLiteralBlockMax = 128;
inline constexpr uint8_t kShortAddressCommand = 0x80;
inline constexpr uint8_t kLongAddressCommand = 0xC0;
inline constexpr uint8_t kAddressHighMask = 0x3F;
inline constexpr int kAddressHighUnit = 256;  // the address's high part counts 256-byte steps of a bank
inline constexpr int kShortAddressBytes = 2;
inline constexpr int kLongAddressBytes = 3;
inline constexpr std::array<uint8_t, kLongAddressBytes> kEndMark = {0xC0, 0x00, 0x04};
// A record is shorter than 32,768 bytes.
inline constexpr int64_t kLongestRecord = 32767;
// Bytes a record can take at most: each literal costs at most an address
// command, a count byte and itself.
inline constexpr int kMaxRecordBytes = kRecordHeaderBytes + 5 * kMaxWindowBytes + 3;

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
// Records never start in the last kSkippedZoneBytes before these marks.
inline constexpr int64_t kSkippedZoneBytes = 32768;
inline constexpr std::array<int64_t, 2> kSkippedZoneMarks = {4194304, 8388608};  // 4 MiB, 8 MiB
inline constexpr int64_t kPieceSize = shell::kPieceBytes;
inline constexpr int kMaxFrames = 8000;
inline constexpr int kIndexBufferBytes = 65536;

// The stream should stay within 12 MiB; a longer one gets a note on the message.
inline constexpr int64_t kStreamRangeBytes = 12582912;
inline constexpr std::string_view kBeyondRangeNote = "（データが範囲を超えています）";

// The window a run may ask for: an even width, at most the whole screen.
inline constexpr int kMinWindowWidth = 16;
inline constexpr int kMaxWindowWidth = shell::kScreenWidth;
inline constexpr int kMinWindowHeight = 16;
inline constexpr int kMaxWindowHeight = shell::kScreenHeight;

// Window geometry of a run: a window of width × height pixels, centred
// vertically and flush right on the screen; the top-left corner of each S05 image.
struct WindowGeometry {
  int row_bytes = 0;  // width / 2
  int height = 0;
  int top = 0;    // (212 - height) / 2
  int start = 0;  // top * 128 + 128 - row_bytes: page offset of the top-left byte
  int Bytes() const { return row_bytes * height; }
};
// width even 16..256, height 16..212 (the run checks them first).
WindowGeometry MakeWindowGeometry(int width, int height);

// Page offset of window position e (e may be one past the last position).
inline int WindowOffset(const WindowGeometry& g, int e) {
  return (e / g.row_bytes) * kScreenRowBytes + e % g.row_bytes + g.start;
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
FrameEntry ReadFrameEntry(std::span<const uint8_t, kFrameEntryBytes> in);

// Number of pieces of kPieceSize bytes the stream is cut into.
int MoviePieceCount(int64_t stream_length);

// Where the record after one that ends at `end` starts: a start in the last
// 32,768 bytes before the 4 MiB or 8 MiB mark moves to the mark.
int64_t NextRecordStart(int64_t end);

// The run's final message with the note added when the stream is beyond 12 MiB.
std::string WithRangeNote(std::string_view message, int64_t stream_length);

}  // namespace reelpack
