// Pixel mapping: every pixel of a frame gets one of its 16 palette entries.
//
// With intermediate colours the pixels go in horizontal pairs whose order
// alternates from row to row like a checkerboard; the first pixel of a pair
// takes its nearest entry and carries part of its colour error, as much as
// the strength at the second pixel allows (nearly all in flat areas, little
// where the picture is busy), into the choice for the second.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "picbake/bmp_frame.h"
#include "picbake/colour_code.h"
#include "format/screen.h"

namespace picbake {

using format::kScreenHeight;
using format::kScreenWidth;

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

// The weights of the channels' differences in the detail (red, green, blue),
// each divided by kWeightDivisor.
inline constexpr std::array<uint32_t, 3> kChannelWeight = {2, 4, 3};
inline constexpr int32_t kWeightDivisor = 5;

// The strength of a pixel whose channels' e add up to sum: 255 in flat
// areas, down to 0 where the picture is busiest.
inline int32_t StrengthOfDetail(int32_t sum) { return 255 - std::min(sum / 3, 511) / 2; }

// The strengths the mapping reads: at the second pixel of every pair, row y's
// pair p at carries[y × (width / 2) + p] (height × (width / 2) values); all
// 0 when intermediate is off.
void BuildCarryStrengths(const SplitPlanes& image, bool intermediate, uint8_t* carries);

// Fills the picture's area of index (the rest is set to 0) from split planes,
// with the strengths as BuildCarryStrengths lays them out (null: no error is
// carried).
void MapPixels(const SplitPlanes& image, const ScreenPalette& palette, const uint8_t* carries, IndexMap& index);

}  // namespace picbake
