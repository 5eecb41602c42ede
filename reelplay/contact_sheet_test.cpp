// The contact sheet: which frames, their labels, the font and the layout.
#include "reelplay/contact_sheet.h"

#include <gtest/gtest.h>

#include "reelplay/png_file.h"

namespace reelplay {
namespace {

TEST(SheetChoice, AllFramesOrEvenlySpacedFromFirstToLast) {
  EXPECT_TRUE(SheetChoice(0).empty());
  EXPECT_EQ(SheetChoice(1), (std::vector<size_t>{0}));
  EXPECT_EQ(SheetChoice(5), (std::vector<size_t>{0, 1, 2, 3, 4}));
  // 24 is the default most, the largest count at which all frames are still taken.
  EXPECT_EQ(SheetChoice(24).size(), 24u);
  EXPECT_EQ(SheetChoice(7, 4), (std::vector<size_t>{0, 2, 4, 6}));
  // 25 is the smallest count that has to leave a frame out, where the step is 24 / 23 and a
  // rounding slip would soonest repeat a frame.
  for (size_t kept : {25u, 73u, 100u, 1000u, 8000u}) {
    SCOPED_TRACE(kept);
    const std::vector<size_t> chosen = SheetChoice(kept);
    ASSERT_EQ(chosen.size(), 24u);
    EXPECT_EQ(chosen.front(), 0u);
    EXPECT_EQ(chosen.back(), kept - 1);
    const double step = static_cast<double>(kept - 1) / 23.0;
    for (size_t i = 1; i < chosen.size(); ++i) {
      EXPECT_GT(chosen[i], chosen[i - 1]);
      // Rounding to the nearest frame is off by half a frame at most; the 1e-9 allows for
      // floating-point error in step.
      EXPECT_LE(std::abs(static_cast<double>(chosen[i]) - step * static_cast<double>(i)), 0.5 + 1e-9);
    }
  }
}

TEST(TimeText, MinutesSecondsAndHundredths) {
  // The inexact ticks check the rounding: 1 is 1.67 hundredths and shows as 02, 242 is 403.33 and
  // shows as 4.03. 3599 stays just short of the minute, at 59.98.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0:00.00"}, {1, "0:00.02"}, {8, "0:00.13"}, {60, "0:01.00"}, {242, "0:04.03"}, {3599, "0:59.98"}, {3600, "1:00.00"},
      {36000 + 90, "10:01.50"}};
  for (const auto& [tick, text] : cases) EXPECT_EQ(TimeText(tick), text) << tick;
  EXPECT_EQ(FrameLabel(42), "f0042");
  // Four digits are a minimum, so a longer number is not cut.
  EXPECT_EQ(FrameLabel(12345), "f12345");
}

// The pixels a text leaves in ink, as rows of '#' and '.'.
std::vector<std::string> Drawn(const std::string& text, int scale) {
  const int width = 40, height = 20;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 0);
  // Starting at (1, 1) leaves a blank row and column that would show ink drawn too early.
  DrawText(rgb, width, height, 1, 1, text, scale, Rgb{255, 255, 255});
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    // The text is white on black, so the red byte alone tells ink from background.
    for (int x = 0; x < width; ++x) row += rgb[(static_cast<size_t>(y) * width + x) * 3] ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST(DrawText, DrawsTheGlyphsAtTheirPlace) {
  const std::vector<std::string> one = Drawn("1", 1);
  EXPECT_EQ(one[0], std::string(40, '.'));
  EXPECT_EQ(one[1].substr(0, 7), "...#...");
  EXPECT_EQ(one[2].substr(0, 7), "..##...");
  EXPECT_EQ(one[7].substr(0, 7), "..###..");
  EXPECT_EQ(one[8], std::string(40, '.'));
  // Scale 2: every glyph pixel a 2 × 2 block; the next glyph six columns on.
  const std::vector<std::string> two = Drawn(":7", 2);
  // At scale 2 glyph row 1 covers picture rows 3 and 4, which must match.
  EXPECT_EQ(two[3].substr(0, 13), "...####......");
  EXPECT_EQ(two[4].substr(0, 13), "...####......");
  // The second glyph starts at 1 + 6 * 2 = 13, and its five pixels across become ten.
  EXPECT_EQ(two[1].substr(13, 10), "##########");
  // A character the font lacks is left blank but takes its room.
  const std::vector<std::string> unknown = Drawn("x1", 1);
  // The unknown character moves the 1 from column 1 to 7, so its middle pixel lands in column 9.
  EXPECT_EQ(unknown[1].substr(0, 13), ".........#...");
  std::vector<uint8_t> rgb(30, 0);
  // The picture is one row high and ten pixels wide, so most of the text is clipped, yet the width
  // returned is 4 * 6 = 24.
  EXPECT_EQ(DrawText(rgb, 10, 1, 0, 0, "f0:1", 1, Rgb{}), 24);
}

TEST(DrawSheet, LaysOutTilesInRowsOfSixWithLabels) {
  std::vector<SheetTile> tiles(7);
  for (size_t i = 0; i < tiles.size(); ++i) {
    // A red of its own for each tile, 5 to 65, lets one byte show which tile a pixel came from.
    tiles[i].picture.colours[1] = Rgb{static_cast<uint8_t>(10 * i + 5), 200, 0};
    std::fill(tiles[i].picture.pixels.begin(), tiles[i].picture.pixels.end(), 1);
    tiles[i].source_frame = static_cast<int64_t>(i);
  }
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  DrawSheet(tiles, rgb, width, height);
  EXPECT_EQ(width, 8 + 6 * (256 + 8));
  // A row of tiles takes 212 of picture, 22 of label band and 8 of gap, 242 in all.
  EXPECT_EQ(height, 8 + 2 * (212 + 22 + 8));
  ASSERT_EQ(rgb.size(), static_cast<size_t>(width) * height * 3);
  auto red_at = [&](int x, int y) { return rgb[(static_cast<size_t>(y) * width + x) * 3]; };
  EXPECT_EQ(red_at(8, 8), 5);                       // tile 0, top-left
  EXPECT_EQ(red_at(8 + 5 * 264 + 255, 8 + 211), 55);  // tile 5, bottom-right
  EXPECT_EQ(red_at(8, 8 + 242), 65);                // tile 6 starts the second row
  EXPECT_EQ(red_at(8 + 264, 8 + 242), 32);          // no tile 7: background
  // Each label has ink under its tile.
  int ink = 0;
  for (int y = 8 + 212; y < 8 + 242; ++y) {
    // Above 200 must be label ink, whose red is 235: the background has 32 and the tiles 65 at
    // most.
    for (int x = 8; x < 8 + 256; ++x) ink += red_at(x, y) > 200;
  }
  EXPECT_GT(ink, 50);
}

}  // namespace
}  // namespace reelplay
