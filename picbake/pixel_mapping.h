// Pixel mapping: every pixel of a frame gets one of its 16 palette entries.
//
// With intermediate colours the pixels go in horizontal pairs whose order
// alternates from row to row like a checkerboard; the first pixel of a pair
// takes its nearest entry and carries part of its colour error, as much as
// the strength at the second pixel allows (nearly all in flat areas, little
// where the picture is busy), into the choice for the second.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "picbake/bmp_frame.h"
#include "picbake/colour_code.h"
#include "shell/screen_layout.h"

namespace picbake {

using shell::kScreenHeight;
using shell::kScreenWidth;

// One value 0..255 per pixel of the picture, top row first.
using StrengthMap = std::vector<uint8_t>;

// The palette index of every screen pixel, top row first; 0 outside the picture.
struct IndexMap {
  std::array<uint8_t, kScreenWidth * kScreenHeight> index{};
  uint8_t At(int32_t x, int32_t y) const { return index[static_cast<size_t>(y) * kScreenWidth + x]; }
};

// e of one channel: √D × 3 cut to an integer, at most 511, for the weighted
// difference D of a pixel from its neighbours. In single precision the cut
// falls as in double precision for every D that occurs (0..260101): products
// that are whole numbers come out exact, and the others lie at least 1/1022
// away from a whole number below 511. Single precision lets several run at once.
inline int32_t DetailRoot(uint32_t d) {
  const auto e = static_cast<int32_t>(std::sqrt(static_cast<float>(d)) * 3.0f);
  return e < 511 ? e : 511;
}

// Strength 255 − detail at every pixel when intermediate is on; all 0 when off.
void BuildStrengthMap(const RgbImage& image, bool intermediate, StrengthMap& strength);

// An image's planes split (SplitPlanes), held.
struct SplitImage {
  int32_t width = 0;
  int32_t height = 0;
  std::array<std::vector<int32_t>, 3> channel;

  SplitPlanes Planes() const { return {width, height, {channel[0].data(), channel[1].data(), channel[2].data()}}; }
};
SplitImage SplitRgbImage(const RgbImage& image);

// The strengths the mapping reads: at the second pixel of every pair, row y's
// pair p at carries[y × (width / 2) + p] (height × (width / 2) values); all
// 0 when intermediate is off.
void BuildCarryStrengths(const SplitPlanes& image, bool intermediate, uint8_t* carries);

// Fills the picture's area of index (the rest is set to 0).
void MapPixels(const RgbImage& image, const ScreenPalette& palette, const StrengthMap& strength, IndexMap& index);

// The same from split planes, with the strengths as BuildCarryStrengths lays
// them out (null: no error is carried).
void MapPixels(const SplitPlanes& image, const ScreenPalette& palette, const uint8_t* carries, IndexMap& index);

}  // namespace picbake
