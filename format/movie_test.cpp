/*
 * Checks the movie format's arithmetic against tables of worked numbers: the picture's window on
 * the screen, the piece count, the index header, the frame entries and the starts of records.
 * Sizes and positions go in as plain numbers and are compared with literal bytes, so a change of
 * field or byte order fails here.
 */
#include "format/movie.h"

#include <gtest/gtest.h>

#include <vector>

namespace format {
namespace {

TEST(MovieFormat, GeometryAndIndexHeader) {
  struct Case {
    int width, height;
    int row_bytes, top, start;
    std::array<uint8_t, 3> header;  // margin, window start low, high
  };
  const std::vector<Case> cases = {
      {184, 138, 92, 37, 4772, {0x04, 0xA4, 0x12}},
      {184, 137, 92, 37, 4772, {0x04, 0xA4, 0x12}},  // half a line higher
      {256, 212, 128, 0, 0, {0x00, 0x00, 0x00}},
      {16, 16, 8, 98, 12664, {15, 0x78, 0x31}},
  };
  for (const Case& c : cases) {
    // For 184 × 138 the table agrees with top = (212 - 138) / 2 = 37 and start = 37 × 128 + (128 -
    // 92) = 4772, which is 0x12A4, stored low byte first.
    WindowGeometry g = MakeWindowGeometry(c.width, c.height);
    EXPECT_EQ(g.row_bytes, c.row_bytes);
    EXPECT_EQ(g.top, c.top);
    EXPECT_EQ(g.start, c.start);
    std::array<uint8_t, kIndexHeaderBytes> bytes{};
    WriteIndexHeader(MakeIndexHeader(g, 0), bytes);
    EXPECT_EQ(bytes, (std::array<uint8_t, 5>{c.header[0], c.header[1], c.header[2], 0, 0}))
        << c.width << "x" << c.height;
  }
}

TEST(MovieFormat, PieceCount) {
  const std::vector<std::pair<int64_t, int>> cases = {
      {0, 0}, {1, 1}, {524288, 1}, {524289, 2}, {12582912, 24}};
  for (auto [length, pieces] : cases) EXPECT_EQ(MoviePieceCount(length), pieces) << length;
  std::array<uint8_t, kIndexHeaderBytes> bytes{};
  // One byte past 512 KiB already needs a second piece; byte 3 of the header carries that count.
  WriteIndexHeader(MakeIndexHeader(MakeWindowGeometry(184, 138), 524289), bytes);
  EXPECT_EQ(bytes[3], 2);
}

TEST(MovieFormat, FrameEntries) {
  const std::vector<std::pair<int64_t, std::array<uint8_t, 5>>> cases = {
      {0, {3, 0x00, 0x00, 0x00, 0x00}},
      {4194304, {3, 0x01, 0x00, 0x00, 0x00}},
      {20000, {3, 0x00, 0x01, 0x20, 0x0E}},
      {16383, {3, 0x00, 0x00, 0xFF, 0x3F}},
      {8388608 + 300, {3, 0x02, 0x00, 0x2C, 0x01}},
  };
  for (const auto& [position, expected] : cases) {
    // Position 20000 is bank 1, offset 20000 - 16384 = 3616 (0x0E20); byte 1 counts whole units of
    // 4,194,304.
    std::array<uint8_t, kFrameEntryBytes> bytes{};
    WriteFrameEntry({3, position}, bytes);
    EXPECT_EQ(bytes, expected) << position;
    EXPECT_EQ(ReadFrameEntry(bytes).position, position);
  }
}

TEST(MovieFormat, RecordsSkipTheZonesBeforeTheMarks) {
  // A zone is the 32,768 bytes before a multiple of 4,194,304: an end exactly at its start stays,
  // one byte further moves to the mark.
  const std::vector<std::pair<int64_t, int64_t>> cases = {
      {4161536, 4161536}, {4161537, 4194304}, {4194303, 4194304}, {4194304, 4194304},
      {8355840, 8355840}, {8355841, 8388608}, {8388607, 8388608}, {8388609, 8388609},
      {0, 0},             {12582913, 12582913}};
  for (auto [end, next] : cases) EXPECT_EQ(NextRecordStart(end), next) << end;
}

}  // namespace
}  // namespace format
