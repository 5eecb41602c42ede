#include "picbake/pixel_mapping.h"

#include <algorithm>
#include <cmath>

namespace picbake {
namespace {

constexpr std::array<uint32_t, 3> kChannelWeight = {2, 4, 3};  // red, green, blue
constexpr int32_t kWeightDivisor = 5;
constexpr int32_t kLimit = 511;
constexpr int32_t kMaxStrength = 255;
constexpr int32_t kCarryDivisor = 256;

// Compiles a hot loop for AVX2 as well as for the baseline instruction set;
// the processor picks one when the program starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define PICBAKE_WIDE_LOOPS __attribute__((target_clones("avx2", "default")))
#else
#define PICBAKE_WIDE_LOOPS
#endif

int32_t Square(int32_t v) { return v * v; }

// D of one channel at x with the given neighbour columns (clamped at the border).
inline uint32_t ChannelDifference(const int32_t* up, const int32_t* row, const int32_t* down, int32_t x,
                                  int32_t left, int32_t right, uint32_t weight) {
  const int32_t v = row[x];
  const auto straight = static_cast<uint32_t>(Square(v - up[x]) + Square(v - down[x]) + Square(v - row[left]) +
                                              Square(v - row[right]));
  const auto diagonal = static_cast<uint32_t>(Square(v - up[left])) / 4 + static_cast<uint32_t>(Square(v - up[right])) / 4 +
                        static_cast<uint32_t>(Square(v - down[left])) / 4 +
                        static_cast<uint32_t>(Square(v - down[right])) / 4;
  return (straight + diagonal) * weight / kWeightDivisor + 1;
}

// Adds e of one channel to sum[x] for every pixel of a row.
PICBAKE_WIDE_LOOPS void AddChannelDetail(const int32_t* up, const int32_t* row, const int32_t* down, int32_t w,
                                         uint32_t weight, int32_t* sum) {
  for (int32_t x = 1; x < w - 1; ++x) {
    sum[x] += DetailRoot(ChannelDifference(up, row, down, x, x - 1, x + 1, weight));
  }
  sum[0] += DetailRoot(ChannelDifference(up, row, down, 0, 0, std::min(1, w - 1), weight));
  if (w > 1) sum[w - 1] += DetailRoot(ChannelDifference(up, row, down, w - 1, w - 2, w - 1, weight));
}

// The palette's Level8 colours, one array per channel.
struct PaletteLevels {
  std::array<int32_t, kPaletteEntries> red, green, blue;
};

PaletteLevels LevelsOf(const ScreenPalette& palette) {
  PaletteLevels levels;
  for (int k = 0; k < kPaletteEntries; ++k) {
    levels.red[k] = Level8(CodeRed(palette[k]));
    levels.green[k] = Level8(CodeGreen(palette[k]));
    levels.blue[k] = Level8(CodeBlue(palette[k]));
  }
  return levels;
}

// For each of n colours the entry of the smallest sum of squared 8-bit
// differences, the lowest index on ties, and that entry's Level8 colour.
PICBAKE_WIDE_LOOPS void NearestEntries(const int32_t* __restrict r, const int32_t* __restrict g,
                                       const int32_t* __restrict b, int32_t n, const PaletteLevels& levels,
                                       int32_t* __restrict nearest, int32_t* __restrict nearest_r,
                                       int32_t* __restrict nearest_g, int32_t* __restrict nearest_b) {
  for (int32_t p = 0; p < n; ++p) {
    int32_t best = Square(r[p] - levels.red[0]) + Square(g[p] - levels.green[0]) + Square(b[p] - levels.blue[0]);
    int32_t chosen = 0, cr = levels.red[0], cg = levels.green[0], cb = levels.blue[0];
    // Unrolled, the entries become straight-line code and the pixels run
    // several at a time, each keeping its best so far in a register.
#pragma GCC unroll 16
    for (int32_t k = 1; k < kPaletteEntries; ++k) {
      const int32_t d = Square(r[p] - levels.red[k]) + Square(g[p] - levels.green[k]) + Square(b[p] - levels.blue[k]);
      const bool nearer = d < best;
      chosen = nearer ? k : chosen;
      cr = nearer ? levels.red[k] : cr;
      cg = nearer ? levels.green[k] : cg;
      cb = nearer ? levels.blue[k] : cb;
      best = nearer ? d : best;
    }
    nearest[p] = chosen;
    nearest_r[p] = cr;
    nearest_g[p] = cg;
    nearest_b[p] = cb;
  }
}

// second[p] += (first[p] − level[p]) × strength[p] / 256, cut toward zero.
PICBAKE_WIDE_LOOPS void CarryError(const int32_t* __restrict first, const int32_t* __restrict level,
                                   const int32_t* __restrict strength, int32_t n, int32_t* __restrict second) {
  for (int32_t p = 0; p < n; ++p) second[p] += (first[p] - level[p]) * strength[p] / kCarryDivisor;
}

}  // namespace

void BuildStrengthMap(const RgbImage& image, bool intermediate, StrengthMap& strength) {
  const int32_t w = image.width, h = image.height;
  strength.assign(static_cast<size_t>(w) * h, 0);
  if (!intermediate || w <= 0 || h <= 0) return;
  std::vector<int32_t> sum(static_cast<size_t>(w));
  for (int32_t y = 0; y < h; ++y) {
    std::fill(sum.begin(), sum.end(), 0);
    const size_t up = static_cast<size_t>(std::max(y - 1, 0)) * w, row = static_cast<size_t>(y) * w,
                 down = static_cast<size_t>(std::min(y + 1, h - 1)) * w;
    for (int c = 0; c < 3; ++c) {
      const int32_t* plane = image.channel[c].data();
      AddChannelDetail(plane + up, plane + row, plane + down, w, kChannelWeight[c], sum.data());
    }
    uint8_t* out = strength.data() + row;
    for (int32_t x = 0; x < w; ++x) {
      const int32_t detail = std::min(sum[x] / 3, kLimit) / 2;
      out[x] = static_cast<uint8_t>(kMaxStrength - detail);
    }
  }
}

void MapPixels(const RgbImage& image, const ScreenPalette& palette, const StrengthMap& strength, IndexMap& index) {
  index.index.fill(0);
  const int32_t w = std::min(image.width, kScreenWidth), h = std::min(image.height, kScreenHeight);
  const int32_t pairs = w / 2;
  const PaletteLevels levels = LevelsOf(palette);
  const bool carries = strength.size() >= static_cast<size_t>(image.width) * image.height;
  // Per pair of the row: the values of the first pixel and of the second,
  // the strength at the second, and the entries chosen with their colours.
  constexpr int32_t kPairs = kScreenWidth / 2;
  std::array<std::array<int32_t, kPairs>, 3> first, second, level;
  std::array<int32_t, kPairs> second_strength, k1, k2;
  for (int32_t y = 0; y < h; ++y) {
    const size_t row = static_cast<size_t>(y) * image.width;
    const int32_t flip = y % 2;
    for (int c = 0; c < 3; ++c) {
      const int32_t* values = image.channel[c].data() + row;
      for (int32_t p = 0; p < pairs; ++p) {
        first[c][p] = values[2 * p + flip];
        second[c][p] = values[2 * p + 1 - flip];
      }
    }
    for (int32_t p = 0; p < pairs; ++p) second_strength[p] = carries ? strength[row + 2 * p + 1 - flip] : 0;

    NearestEntries(first[0].data(), first[1].data(), first[2].data(), pairs, levels, k1.data(), level[0].data(),
                   level[1].data(), level[2].data());
    for (int c = 0; c < 3; ++c) {
      CarryError(first[c].data(), level[c].data(), second_strength.data(), pairs, second[c].data());
    }
    NearestEntries(second[0].data(), second[1].data(), second[2].data(), pairs, levels, k2.data(), level[0].data(),
                   level[1].data(), level[2].data());

    uint8_t* out = index.index.data() + static_cast<size_t>(y) * kScreenWidth;
    for (int32_t p = 0; p < pairs; ++p) {
      out[2 * p + flip] = static_cast<uint8_t>(k1[p]);
      out[2 * p + 1 - flip] = static_cast<uint8_t>(k2[p]);
    }
  }
}

}  // namespace picbake
