// Palette entries to colours, page bytes to pixels, and the double size.
#include "reelplay/screen_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace reelplay {
namespace {

// Only entry 9 is set, and entry 8 must stay 0, which catches a wrong step between entries. For
// 0x35, 0x02 the primaries are red 3, green 2 and blue 5, so the code is 192 + 16 + 5 = 213.
TEST(EntryColourCode, TakesThreeBitsOfEachPrimary) {
  struct Case {
    uint8_t red_blue, green;
    int code;
  };
  const Case cases[] = {
      {0x00, 0x00, 0},         {0x70, 0x00, 7 * 64},      {0x07, 0x00, 7},     {0x00, 0x07, 7 * 8},
      {0x35, 0x02, 3 * 64 + 2 * 8 + 5}, {0x77, 0x07, 511}, {0xF8, 0xF8, 7 * 64},  // bits beyond three are no colour
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 32> palette{};
    palette[2 * 9] = c.red_blue;
    palette[2 * 9 + 1] = c.green;
    EXPECT_EQ(EntryColourCode(palette, 9), c.code) << int{c.red_blue} << " " << int{c.green};
    EXPECT_EQ(EntryColourCode(palette, 8), 0);
  }
}

TEST(ColourOfCode, ShowsEachPrimaryAtItsLevel) {
  EXPECT_EQ(ColourOfCode(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(ColourOfCode(511), (Rgb{255, 255, 255}));
  // The fraction is dropped, not rounded: 2 × 255 / 7 is 72.86 and gives 72.
  EXPECT_EQ(ColourOfCode(1 * 64 + 2 * 8 + 3), (Rgb{36, 72, 109}));  // c × 255 / 7
}

TEST(ShowPage, ReadsTheLeftPixelFromTheHighNibble) {
  // Longer than the 212 × 128 = 27136 bytes that are shown, so that a byte can be set just below
  // the last line.
  std::vector<uint8_t> page(32768, 0);
  page[0] = 0x12;               // line 0: pixels 0, 1
  page[5 * 128 + 127] = 0xF3;   // line 5: pixels 254, 255
  page[211 * 128 + 64] = 0x40;  // last line: pixels 128, 129
  page[212 * 128] = 0xFF;       // below the screen: not shown
  std::array<uint8_t, 32> palette{};
  palette[2 * 1] = 0x70;  // entry 1 red
  palette[2 * 2 + 1] = 0x07;  // entry 2 green
  ScreenPicture picture;
  ShowPage(page.data(), palette, picture);
  ASSERT_EQ(picture.pixels.size(), 256u * 212u);
  EXPECT_EQ(picture.pixels[0], 1);
  EXPECT_EQ(picture.pixels[1], 2);
  EXPECT_EQ(picture.pixels[5 * 256 + 254], 15);
  EXPECT_EQ(picture.pixels[5 * 256 + 255], 3);
  EXPECT_EQ(picture.pixels[211 * 256 + 128], 4);
  EXPECT_EQ(picture.pixels[211 * 256 + 129], 0);
  EXPECT_EQ(picture.colours[1], (Rgb{255, 0, 0}));
  EXPECT_EQ(picture.colours[2], (Rgb{0, 255, 0}));

  std::vector<uint8_t> rgb;
  ToRgb(picture, rgb);
  ASSERT_EQ(rgb.size(), 256u * 212u * 3u);
  EXPECT_EQ(rgb[0], 255);  // pixel 0 red
  // Three bytes a pixel: rgb[3] to rgb[5] are the red, green and blue of pixel 1.
  EXPECT_EQ(rgb[4], 255);  // pixel 1 green
  EXPECT_EQ(rgb[3], 0);
}

TEST(DoubleSize, MakesEveryPixelATwoByTwoBlock) {
  ScreenPicture picture;
  // Neighbours in a row differ by 7 modulo 16. Since 7 × 256 is a multiple of 16, all rows would
  // be alike without i / 256; with it each row differs from the next by 1, so a row taken from the
  // wrong place is noticed.
  for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<uint8_t>((i * 7 + i / 256) % 16);
  std::vector<uint8_t> doubled;
  DoubleSize(picture, doubled);
  ASSERT_EQ(doubled.size(), 512u * 424u);
  for (int y = 0; y < 424; ++y) {
    for (int x = 0; x < 512; ++x) {
      // An ASSERT, so a wrong layout reports one pixel and not thousands.
      ASSERT_EQ(doubled[static_cast<size_t>(y) * 512 + x], picture.pixels[static_cast<size_t>(y / 2) * 256 + x / 2])
          << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace reelplay
