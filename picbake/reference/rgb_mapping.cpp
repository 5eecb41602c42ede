/*
 * Works out a strength for every pixel of a whole picture and maps the picture to palette entries
 * with it. BuildStrengthMap adds up the detail of the three channels row by row and turns each sum
 * into a byte. MapPixels then splits the image's rows, picks the one strength that each pixel pair
 * needs, and hands both to the mapping of split planes.
 */
#include "picbake/reference/rgb_mapping.h"

#include <algorithm>

#include "picbake/wide_loops.h"

namespace picbake {
namespace {

int32_t Square(int32_t v) { return v * v; }

// D of one channel at x with the given neighbour columns (clamped at the border).
inline uint32_t ChannelDifference(const int32_t* up, const int32_t* row, const int32_t* down, int32_t x,
                                  int32_t left, int32_t right, uint32_t weight) {
  const int32_t v = row[x];
  const auto straight = static_cast<uint32_t>(Square(v - up[x]) + Square(v - down[x]) + Square(v - row[left]) +
                                              Square(v - row[right]));
  // Each diagonal square is divided on its own, so remainders are lost before the sum: four
  // differences of 1 add 0, not 1.
  const auto diagonal = static_cast<uint32_t>(Square(v - up[left])) / 4 + static_cast<uint32_t>(Square(v - up[right])) / 4 +
                        static_cast<uint32_t>(Square(v - down[left])) / 4 +
                        static_cast<uint32_t>(Square(v - down[right])) / 4;
  // The + 1 keeps the result above 0 even where all nine pixels are equal.
  return (straight + diagonal) * weight / kWeightDivisor + 1;
}

// Adds e of one channel to sum[x] for every pixel of a row.
PICBAKE_WIDE_LOOPS void AddChannelDetail(const int32_t* up, const int32_t* row, const int32_t* down, int32_t w,
                                         uint32_t weight, int32_t* sum) {
  for (int32_t x = 1; x < w - 1; ++x) {
    sum[x] += DetailRoot(ChannelDifference(up, row, down, x, x - 1, x + 1, weight));
  }
  // The left neighbour of column 0 is the pixel itself; in a picture one pixel wide the right one
  // is too, as min(1, 0) = 0.
  sum[0] += DetailRoot(ChannelDifference(up, row, down, 0, 0, std::min(1, w - 1), weight));
  // At width 1 this column is column 0 again and would be counted twice.
  if (w > 1) sum[w - 1] += DetailRoot(ChannelDifference(up, row, down, w - 1, w - 2, w - 1, weight));
}

}  // namespace

void BuildStrengthMap(const RgbImage& image, bool intermediate, StrengthMap& strength) {
  const int32_t w = image.width, h = image.height;
  strength.assign(static_cast<size_t>(w) * h, 0);
  if (!intermediate || w <= 0 || h <= 0) return;
  std::vector<int32_t> sum(static_cast<size_t>(w));
  for (int32_t y = 0; y < h; ++y) {
    // One sum serves all three channels of a row, so it is cleared per row and not per channel.
    std::fill(sum.begin(), sum.end(), 0);
    const size_t up = static_cast<size_t>(std::max(y - 1, 0)) * w, row = static_cast<size_t>(y) * w,
                 down = static_cast<size_t>(std::min(y + 1, h - 1)) * w;
    for (int c = 0; c < 3; ++c) {
      const int32_t* plane = image.channel[c].data();
      AddChannelDetail(plane + up, plane + row, plane + down, w, kChannelWeight[c], sum.data());
    }
    uint8_t* out = strength.data() + row;
    for (int32_t x = 0; x < w; ++x) out[x] = static_cast<uint8_t>(StrengthOfDetail(sum[x]));
  }
}

SplitImage SplitRgbImage(const RgbImage& image) {
  SplitImage split;
  split.width = image.width;
  split.height = image.height;
  const int32_t evens = (image.width + 1) / 2;
  for (int c = 0; c < 3; ++c) {
    split.channel[c].resize(image.channel[c].size());
    for (int32_t y = 0; y < image.height; ++y) {
      for (int32_t x = 0; x < image.width; ++x) {
        // Even columns fill the front of the row, odd ones follow: at width 5, evens is 3 and
        // columns 0 to 4 go to 0, 3, 1, 4, 2.
        split.channel[c][static_cast<size_t>(y) * image.width + (x % 2 == 0 ? 0 : evens) + x / 2] = image.At(x, y, c);
      }
    }
  }
  return split;
}

void MapPixels(const RgbImage& image, const ScreenPalette& palette, const StrengthMap& strength, IndexMap& index) {
  const int32_t w = image.width, h = image.height, pairs = w / 2;
  const SplitImage split = SplitRgbImage(image);
  if (strength.size() < static_cast<size_t>(w) * h || w <= 0 || h <= 0) {
    // A strength map too small for the picture is not read; the mapping gets no carries instead.
    return MapPixels(split.Planes(), palette, nullptr, index);
  }
  std::vector<uint8_t> carries(static_cast<size_t>(h) * pairs);
  for (int32_t y = 0; y < h; ++y) {
    // The pixel whose strength counts is the right one of a pair on even rows and the left one on
    // odd rows: row 1, pair 2 reads column 4.
    const int32_t second = 1 - y % 2;
    for (int32_t p = 0; p < pairs; ++p) {
      carries[static_cast<size_t>(y) * pairs + p] = strength[static_cast<size_t>(y) * w + 2 * p + second];
    }
  }
  MapPixels(split.Planes(), palette, carries.data(), index);
}

}  // namespace picbake
