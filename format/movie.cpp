/*
 * Turns window sizes and stream positions into the numbers and bytes of the movie index, and reads
 * frame entries back. The geometry from MakeWindowGeometry feeds MakeIndexHeader, whose result
 * WriteIndexHeader stores. NextRecordStart is separate from the index bytes: it gives the
 * placement rule for records in the stream.
 */
#include "format/movie.h"

#include "shell/bytes.h"

namespace format {

WindowGeometry MakeWindowGeometry(int width, int height) {
  WindowGeometry g;
  g.row_bytes = width / 2;
  g.height = height;
  g.top = (kScreenHeight - height) / 2;
  // For 128 × 106 pixels, row_bytes is 64 and top is 53, so start is 53 × 128 + 128 − 64 = 6848.
  g.start = g.top * kScreenLineBytes + kScreenLineBytes - g.row_bytes;
  return g;
}

IndexHeader MakeIndexHeader(const WindowGeometry& g, int64_t stream_length) {
  IndexHeader header;
  header.margin = static_cast<uint8_t>((kScreenLineBytes - g.row_bytes) / kMarginUnit);
  header.window_start = static_cast<uint16_t>(g.start);
  header.movie_piece_count = static_cast<uint8_t>(MoviePieceCount(stream_length));
  header.sound_piece_count = 0;
  return header;
}

void WriteIndexHeader(const IndexHeader& header, std::span<uint8_t, kIndexHeaderBytes> out) {
  out[kMarginOffset] = header.margin;
  shell::WriteU16LE(&out[kWindowStartOffset], header.window_start);
  out[kMoviePieceCountOffset] = header.movie_piece_count;
  out[kSoundPieceCountOffset] = header.sound_piece_count;
}

void WriteFrameEntry(const FrameEntry& entry, std::span<uint8_t, kFrameEntryBytes> out) {
  // Position 5,000,000 lies in page 305, stored as 1 and 49. The remaining 2880 bytes are stored
  // as 64 (low) and 11 (high).
  int64_t page = entry.position / kStreamPageBytes;
  out[kEntryWaitOffset] = entry.wait;
  out[kEntryPageHighOffset] = static_cast<uint8_t>((page / 256) & 0xFF);
  out[kEntryPageLowOffset] = static_cast<uint8_t>(page % 256);
  out[kEntryOffsetLowOffset] = static_cast<uint8_t>(entry.position % 256);
  out[kEntryOffsetHighOffset] = static_cast<uint8_t>((entry.position / 256) % kEntryOffsetHighLimit);
}

FrameEntry ReadFrameEntry(std::span<const uint8_t, kFrameEntryBytes> in) {
  FrameEntry entry;
  entry.wait = in[kEntryWaitOffset];
  entry.position = (int64_t{in[kEntryPageHighOffset]} * 256 + in[kEntryPageLowOffset]) * kStreamPageBytes +
                   int64_t{in[kEntryOffsetHighOffset] & (kEntryOffsetHighLimit - 1)} * 256 + in[kEntryOffsetLowOffset];
  return entry;
}

int MoviePieceCount(int64_t stream_length) {
  return static_cast<int>(PieceCount(stream_length));
}

int64_t NextRecordStart(int64_t end) {
  for (int64_t mark : kSkippedZoneMarks) {
    // Both ends are exclusive. A record may start exactly at 4,161,536, since with at most 32,767
    // bytes it still ends before the mark; a start at 4,161,537 moves to 4,194,304.
    if (end > mark - kSkippedZoneBytes && end < mark) return mark;
  }
  return end;
}

}  // namespace format
