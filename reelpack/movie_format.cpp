/*
 * Computes the window's place on the screen, packs the index header and frame entries into bytes,
 * and decides where stream records may start. WriteFrameEntry and ReadFrameEntry are inverses and
 * must change together.
 */
#include "reelpack/movie_format.h"

namespace reelpack {
namespace {

// Records never start in the last 32,768 bytes before these marks.
constexpr int64_t kZoneBytes = 32768;
constexpr std::array<int64_t, 2> kZoneMarks = {4194304, 8388608};  // 4 MiB, 8 MiB

}  // namespace

WindowGeometry MakeWindowGeometry(int width, int height) {
  WindowGeometry g;
  g.row_bytes = width / 2;
  g.height = height;
  g.top = (kScreenLines - height) / 2;
  // The window is flush right: width 240 and height 180 give row_bytes 120, top 16 and start 16 *
  // 128 + 128 - 120 = 2056.
  g.start = g.top * kScreenRowBytes + kScreenRowBytes - g.row_bytes;
  return g;
}

IndexHeader MakeIndexHeader(const WindowGeometry& g, int64_t stream_length) {
  IndexHeader header;
  header.margin = static_cast<uint8_t>((kScreenRowBytes - g.row_bytes) / 8);
  header.window_start = static_cast<uint16_t>(g.start);
  header.movie_piece_count = static_cast<uint8_t>(MoviePieceCount(stream_length));
  header.sound_piece_count = 0;
  return header;
}

void WriteIndexHeader(const IndexHeader& header, std::span<uint8_t, kIndexHeaderBytes> out) {
  out[0] = header.margin;
  out[1] = static_cast<uint8_t>(header.window_start & 0xFF);
  out[2] = static_cast<uint8_t>(header.window_start >> 8);
  out[3] = header.movie_piece_count;
  out[4] = header.sound_piece_count;
}

void WriteFrameEntry(const FrameEntry& entry, std::span<uint8_t, kFrameEntryBytes> out) {
  // Position 5,000,000 is page 305 with 2,880 left over, so the bytes after the wait are 1, 49, 64
  // and 11.
  int64_t page = entry.position / kStreamPageBytes;
  out[0] = entry.wait;
  out[1] = static_cast<uint8_t>((page / 256) & 0xFF);
  out[2] = static_cast<uint8_t>(page % 256);
  out[3] = static_cast<uint8_t>(entry.position % 256);
  out[4] = static_cast<uint8_t>((entry.position / 256) % 64);
}

FrameEntry ReadFrameEntry(std::span<const uint8_t, kFrameEntryBytes> in) {
  FrameEntry entry;
  entry.wait = in[0];
  // The mask drops the top two bits of the last byte, as an offset within a page has 14 bits.
  entry.position = (int64_t{in[1]} * 256 + in[2]) * kStreamPageBytes + int64_t{in[4] & 0x3F} * 256 + in[3];
  return entry;
}

int MoviePieceCount(int64_t stream_length) {
  if (stream_length <= 0) return 0;
  // Rounds up, so a single byte past a full piece counts as another piece.
  return static_cast<int>((stream_length + kPieceSize - 1) / kPieceSize);
}

int64_t NextRecordStart(int64_t end) {
  for (int64_t mark : kZoneMarks) {
    // Both bounds are exclusive: 4,161,536 stays, while 4,161,537 moves to 4,194,304.
    if (end > mark - kZoneBytes && end < mark) return mark;
  }
  return end;
}

std::string WithRangeNote(std::string_view message, int64_t stream_length) {
  std::string text(message);
  if (stream_length > kStreamRangeBytes) text += kBeyondRangeNote;
  return text;
}

}  // namespace reelpack
