/*
 * Checks the picture size and crop for frames of many shapes, and which option texts are taken or
 * refused. The expected sizes are written out as numbers, so a change in rounding shows up as a
 * failure. Success is an empty message, which is asserted before the geometry is looked at.
 */
#include "reelmake/picture_geometry.h"

#include <gtest/gtest.h>

namespace reelmake {
namespace {

TEST(ChoosePictureGeometry, ContainKeepsTheShapeAsShown) {
  struct Case {
    int width, height;
    PixelShape shape;
    int picture_width, picture_height;
  } cases[] = {
      {1920, 1080, {1, 1}, 256, 144},   // 16:9
      {640, 480, {1, 1}, 256, 192},     // 4:3
      {720, 576, {16, 15}, 256, 192},   // PAL 4:3, pixels wider than high
      {720, 480, {32, 27}, 256, 144},   // NTSC 16:9
      {1080, 1920, {1, 1}, 120, 212},   // upright: the height fills, the width a multiple of 4
      {100, 100, {1, 1}, 212, 212},     // square
      {256, 212, {1, 1}, 256, 212},     // the screen's own shape
      {2560, 1080, {1, 1}, 256, 108},   // 21:9
      {64, 36, {1, 1}, 256, 144},       // smaller than the screen: scaled up
  };
  // The pixel shape matters in the PAL row: 720 * 16 / (576 * 15) is 1.333, so the height is 256 /
  // 1.333 = 192, where square pixels would give 205.
  for (const Case& c : cases) {
    PictureGeometry geometry;
    ASSERT_EQ(ChoosePictureGeometry(c.width, c.height, c.shape, Fit::kContain, 0, 0, geometry), "");
    EXPECT_EQ(geometry.width, c.picture_width) << c.width << "x" << c.height;
    EXPECT_EQ(geometry.height, c.picture_height) << c.width << "x" << c.height;
    EXPECT_EQ(geometry.width % kWidthStep, 0);
    EXPECT_EQ(geometry.crop_width, c.width);
    EXPECT_EQ(geometry.crop_height, c.height);
  }
}

TEST(ChoosePictureGeometry, CoverCutsTheEdgesEvenly) {
  PictureGeometry wide;
  ASSERT_EQ(ChoosePictureGeometry(1920, 1080, {1, 1}, Fit::kCover, 0, 0, wide), "");
  EXPECT_EQ(wide.width, 256);
  EXPECT_EQ(wide.height, 212);
  EXPECT_EQ(wide.crop_height, 1080);
  EXPECT_EQ(wide.crop_width, 1304);  // 1080 × 256 / 212
  EXPECT_EQ(wide.crop_left, (1920 - 1304) / 2);
  PictureGeometry tall;
  ASSERT_EQ(ChoosePictureGeometry(480, 640, {1, 1}, Fit::kCover, 0, 0, tall), "");
  EXPECT_EQ(tall.crop_width, 480);
  // This is exactly 397.5 before rounding, and halves go up; the cut of 242 lines then splits into
  // 121 above and 121 below.
  EXPECT_EQ(tall.crop_height, 398);  // 480 × 212 / 256
  EXPECT_EQ(tall.crop_top, (640 - 398) / 2);
}

TEST(ChoosePictureGeometry, StretchAndForcedShowTheWholeFrame) {
  PictureGeometry stretched, forced;
  ASSERT_EQ(ChoosePictureGeometry(1920, 1080, {1, 1}, Fit::kStretch, 0, 0, stretched), "");
  EXPECT_EQ(stretched.width, 256);
  EXPECT_EQ(stretched.height, 212);
  EXPECT_EQ(stretched.crop_width, 1920);
  ASSERT_EQ(ChoosePictureGeometry(1920, 1080, {1, 1}, Fit::kForced, 184, 138, forced), "");
  EXPECT_EQ(forced.width, 184);
  EXPECT_EQ(forced.height, 138);
  EXPECT_EQ(forced.crop_height, 1080);
}

TEST(ChoosePictureGeometry, TooWideAFrameIsRefused) {
  PictureGeometry geometry;
  // At 40:1 the height would be 6, under the least side of 16, and the message has to name a way
  // out.
  const std::string message = ChoosePictureGeometry(4000, 100, {1, 1}, Fit::kContain, 0, 0, geometry);
  EXPECT_NE(message.find("--fit cover"), std::string::npos) << message;
  // A frame without a width is refused before its shape is computed.
  EXPECT_NE(ChoosePictureGeometry(0, 100, {1, 1}, Fit::kContain, 0, 0, geometry), "");
  // A nonsense pixel shape counts as square.
  ASSERT_EQ(ChoosePictureGeometry(640, 360, {0, 0}, Fit::kContain, 0, 0, geometry), "");
  EXPECT_EQ(geometry.height, 144);
}

TEST(ReadPictureSize, TakesSizesTheScreenAndTheMovieAccept) {
  int w = 0, h = 0;
  EXPECT_EQ(ReadPictureSize("256x212", w, h), "");
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 212);
  EXPECT_EQ(ReadPictureSize("16X16", w, h), "");
  // 254 is in range but no multiple of 4, 12 is a multiple but too small, and 213 and 15 lie just
  // outside the heights.
  for (const char* bad : {"", "256", "x144", "258x144", "254x144", "12x144", "256x213", "256x15", "256x-4", "a x b",
                          "256x144x2"}) {
    EXPECT_NE(ReadPictureSize(bad, w, h), "") << bad;
  }
  // Still 16 from the last good text: refused texts must leave the outputs alone.
  EXPECT_EQ(w, 16);
}

TEST(ReadFit, ThreeWords) {
  // Starts at a value that none of the three words gives, so a reader that stores nothing is
  // caught.
  Fit fit = Fit::kForced;
  EXPECT_EQ(ReadFit("cover", fit), "");
  EXPECT_EQ(fit, Fit::kCover);
  EXPECT_EQ(ReadFit("stretch", fit), "");
  EXPECT_EQ(fit, Fit::kStretch);
  EXPECT_EQ(ReadFit("contain", fit), "");
  EXPECT_EQ(fit, Fit::kContain);
  EXPECT_NE(ReadFit("fill", fit), "");
}

}  // namespace
}  // namespace reelmake
