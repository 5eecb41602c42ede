#include "picbake/pixel_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "picbake/test_frames.h"
#include "picbake/reference/rgb_image.h"
#include "picbake/reference/rgb_mapping.h"
#include "picbake/wide_loops.h"

namespace picbake {
namespace {

RgbImage ImageOf(const testing::Bytes& file) {
  const testing::HeldFrames store_frames({file});
  const FrameStore& store = store_frames.store;
  RgbImage image;
  BuildRgbImage(store.frames.at(0), image);
  return image;
}

// The strength of one pixel, step by step in double precision.
int StrengthByTheSteps(const RgbImage& image, int x, int y) {
  const int w = image.width, h = image.height;
  const int up = std::max(y - 1, 0), down = std::min(y + 1, h - 1);
  const int left = std::max(x - 1, 0), right = std::min(x + 1, w - 1);
  const int weight[3] = {2, 4, 3};
  int e[3];
  for (int c = 0; c < 3; ++c) {
    const int v = image.At(x, y, c);
    auto sq = [&](int nx, int ny) { return (v - image.At(nx, ny, c)) * (v - image.At(nx, ny, c)); };
    int d = sq(x, up) + sq(x, down) + sq(left, y) + sq(right, y);
    d += sq(left, up) / 4 + sq(right, up) / 4 + sq(left, down) / 4 + sq(right, down) / 4;
    d = d * weight[c] / 5 + 1;
    e[c] = std::min(static_cast<int>(std::sqrt(static_cast<double>(d)) * 3), 511);
  }
  return 255 - std::min((e[0] + e[1] + e[2]) / 3, 511) / 2;
}

TEST(BuildStrengthMap, FlatAreasAreStrongAndTheMapIsZeroWhenOff) {
  const RgbImage image = ImageOf(testing::SolidBitmap(8, 4, {128, 128, 128}));
  StrengthMap strength;
  BuildStrengthMap(image, true, strength);
  EXPECT_EQ(strength, StrengthMap(32, 254));
  BuildStrengthMap(image, false, strength);
  EXPECT_EQ(strength, StrengthMap(32, 0));
}

TEST(BuildStrengthMap, FollowsTheStepsOnBusyPictures) {
  std::mt19937 random(3);
  for (int w : {4, 8, 40}) {
    // Random noise reaches the largest differences, a soft ramp the small ones.
    const RgbImage noise = ImageOf(testing::Bitmap(w, 5, [&](int, int) {
      return samplegen::Rgb{static_cast<uint8_t>(random()), static_cast<uint8_t>(random() % 2 * 255),
                            static_cast<uint8_t>(random() % 60)};
    }));
    const RgbImage ramp = ImageOf(testing::Bitmap(w, 5, [&](int x, int y) {
      return samplegen::Rgb{static_cast<uint8_t>(x * 6 + y), static_cast<uint8_t>(x * x % 256),
                            static_cast<uint8_t>(y * 37)};
    }));
    for (const RgbImage* image : {&noise, &ramp}) {
      StrengthMap strength;
      BuildStrengthMap(*image, true, strength);
      for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
          ASSERT_EQ(strength[y * image->width + x], StrengthByTheSteps(*image, x, y)) << w << " " << x << "," << y;
        }
      }
    }
  }
}

TEST(DetailRoot, CutsAsInDoublePrecisionForEveryDifference) {
  for (uint32_t d = 0; d <= 260101; ++d) {
    const int expected = std::min(static_cast<int>(std::sqrt(static_cast<double>(d)) * 3.0), 511);
    ASSERT_EQ(DetailRoot(d), expected) << d;
  }
}

ScreenPalette BlackWhiteBlack() {
  ScreenPalette palette{};
  palette[1] = 511;
  return palette;
}

// The mapping reads the strength only at the second pixel of each pair:
// those of the whole map, at every width (the clamped borders included), on
// rows of both orders.
TEST(BuildCarryStrengths, AreTheStrengthMapAtTheSecondPixelOfEveryPair) {
  std::mt19937 random(8);
  for (int w : {2, 4, 8, 12, 40, 256}) {
    for (int h : {1, 2, 5}) {
      const RgbImage image = ImageOf(testing::Bitmap(w + w % 4, h, [&](int x, int y) {
        return samplegen::Rgb{static_cast<uint8_t>(random()), static_cast<uint8_t>(x * 9 + y * 40),
                              static_cast<uint8_t>(random() % 3 * 100)};
      }));
      for (bool intermediate : {true, false}) {
        StrengthMap strength;
        BuildStrengthMap(image, intermediate, strength);
        const int pairs = image.width / 2;
        std::vector<uint8_t> carries(static_cast<size_t>(image.height) * pairs, 77);
        BuildCarryStrengths(SplitRgbImage(image).Planes(), intermediate, carries.data());
        for (int y = 0; y < image.height; ++y) {
          for (int p = 0; p < pairs; ++p) {
            ASSERT_EQ(carries[static_cast<size_t>(y) * pairs + p],
                      strength[static_cast<size_t>(y) * image.width + 2 * p + 1 - y % 2])
                << "width " << image.width << ", row " << y << ", pair " << p;
          }
        }
      }
    }
  }
}

// The AVX-512 and AVX2 mappings (16 and 8 pixels at a time, the rest of a
// row narrower) choose as the plain one: noise, with carried errors that
// leave 0..255, and palettes with repeated entries (ties go to the lowest
// index).
TEST(MapPixels, AVX512AndAVX2AndPlainLoopsAgree) {
  std::mt19937 random(12);
  for (int w : {4, 12, 16, 20, 36, 100, 256}) {
    const RgbImage image = ImageOf(testing::Bitmap(w, 6, [&](int, int) {
      return samplegen::Rgb{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                            static_cast<uint8_t>(random())};
    }));
    StrengthMap strength;
    BuildStrengthMap(image, true, strength);
    std::fill(strength.begin() + w, strength.begin() + 3 * w, 255);  // the largest carries
    ScreenPalette palette{};
    for (int k = 1; k < kPaletteEntries; ++k) palette[k] = k % 5 == 0 ? palette[k - 1] : static_cast<int>(random() % 512);
    IndexMap widest, wide, plain;
    MapPixels(image, palette, strength, widest);
    AllowAvx512(false);
    MapPixels(image, palette, strength, wide);
    AllowAvx2(false);
    MapPixels(image, palette, strength, plain);
    AllowAvx2(true);
    AllowAvx512(true);
    EXPECT_EQ(widest.index, plain.index) << "width " << w;
    EXPECT_EQ(wide.index, plain.index) << "width " << w;
  }
}

TEST(MapPixels, FlatGreyBecomesACheckerboardWithIntermediateColours) {
  const RgbImage image = ImageOf(testing::SolidBitmap(8, 4, {128, 128, 128}));
  StrengthMap strength;
  IndexMap index;
  BuildStrengthMap(image, true, strength);
  MapPixels(image, BlackWhiteBlack(), strength, index);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(index.At(x, y), (x + y) % 2 == 0 ? 1 : 0) << x << "," << y;
  }
  BuildStrengthMap(image, false, strength);
  MapPixels(image, BlackWhiteBlack(), strength, index);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(index.At(x, y), 1) << x << "," << y;
  }
  EXPECT_EQ(index.At(8, 0), 0);  // outside the picture
  EXPECT_EQ(index.At(0, 4), 0);
}

TEST(MapPixels, APaletteColourMapsToItsLowestEntry) {
  // Level8 of (7, 2, 5) is (255, 72, 182); it stands in entries 3 and 9.
  ScreenPalette palette{};
  palette[3] = palette[9] = 7 * 64 + 2 * 8 + 5;
  palette[4] = 7 * 64 + 2 * 8 + 4;
  const RgbImage image = ImageOf(testing::SolidBitmap(4, 2, {255, 72, 182}));
  StrengthMap strength;
  BuildStrengthMap(image, true, strength);
  IndexMap index;
  MapPixels(image, palette, strength, index);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(index.At(x, y), 3);
  }
}

TEST(MapPixels, CarriesTheErrorTruncatedTowardZero) {
  // The first pixel, 100, takes entry 1 (Level8 109) and carries
  // (100 − 109) × 254 / 256 = −8, cut toward zero (not −9). A second pixel of
  // 63 becomes 55, 54 from 109 and 55 from black: entry 1 (with −9 it would
  // be 54 and go black). A second pixel of 62 becomes 54 and goes black.
  for (auto [second, expected] : {std::pair{63, 1}, std::pair{62, 0}}) {
    const RgbImage image = ImageOf(testing::Bitmap(4, 1, [&](int x, int) {
      const auto v = static_cast<uint8_t>(x % 2 == 0 ? 100 : second);
      return samplegen::Rgb{v, v, v};
    }));
    ScreenPalette palette{};
    palette[1] = 3 * 64 + 3 * 8 + 3;
    StrengthMap strength(4, 254);
    IndexMap index;
    MapPixels(image, palette, strength, index);
    EXPECT_EQ(index.At(0, 0), 1);
    EXPECT_EQ(index.At(1, 0), expected) << second;
  }
}

}  // namespace
}  // namespace picbake
