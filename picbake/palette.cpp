#include "picbake/palette.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace picbake {
namespace {

constexpr int kPasses = 16;
constexpr int kCodeBits = 9;
constexpr uint32_t kCodeMask = kColourCodes - 1;
constexpr double kWeightScale = 100.0;

std::unique_ptr<ColourDistanceTable> MakeDistanceTable(bool manhattan) {
  auto table = std::make_unique<ColourDistanceTable>();
  for (int a = 0; a < kColourCodes; ++a) {
    for (int b = 0; b < kColourCodes; ++b) {
      const int dr = std::abs(CodeRed(a) - CodeRed(b));
      const int dg = std::abs(CodeGreen(a) - CodeGreen(b));
      const int db = std::abs(CodeBlue(a) - CodeBlue(b));
      const int d = manhattan ? dr + dg + db : dr * dr * dr * dr + dg * dg * dg * dg + db * db * db * db;
      table->distance[static_cast<size_t>(a) * kColourCodes + b] = static_cast<uint32_t>(d);
    }
  }
  return table;
}

// For every code a, all 512 codes ordered by their distance from a, each
// packed as distance << 9 | code, so that a walk from a can stop at the first
// code that is not nearer than a given distance.
struct NeighbourOrder {
  std::array<uint32_t, kColourCodes * kColourCodes> packed;
  const uint32_t* From(int a) const { return packed.data() + static_cast<size_t>(a) * kColourCodes; }
};

std::unique_ptr<NeighbourOrder> MakeNeighbourOrder(const ColourDistanceTable& table) {
  auto order = std::make_unique<NeighbourOrder>();
  for (int a = 0; a < kColourCodes; ++a) {
    uint32_t* row = order->packed.data() + static_cast<size_t>(a) * kColourCodes;
    for (int b = 0; b < kColourCodes; ++b) row[b] = table.At(a, b) << kCodeBits | static_cast<uint32_t>(b);
    std::sort(row, row + kColourCodes);
  }
  return order;
}

const ColourDistanceTable& QuarticTable() {
  static const std::unique_ptr<ColourDistanceTable> table = MakeDistanceTable(false);
  return *table;
}
const ColourDistanceTable& ManhattanTable() {
  static const std::unique_ptr<ColourDistanceTable> table = MakeDistanceTable(true);
  return *table;
}

const NeighbourOrder& NeighbourOrderFor(ColourMode mode) {
  if (mode == ColourMode::kD) {
    static const std::unique_ptr<NeighbourOrder> order = MakeNeighbourOrder(ManhattanTable());
    return *order;
  }
  static const std::unique_ptr<NeighbourOrder> order = MakeNeighbourOrder(QuarticTable());
  return *order;
}

}  // namespace

const ColourDistanceTable& DistanceTableFor(ColourMode mode) {
  return mode == ColourMode::kD ? ManhattanTable() : QuarticTable();
}

void ReweightSceneHistogram(SceneHistogram& weights, ColourMode mode) {
  if (mode != ColourMode::kB && mode != ColourMode::kC) return;
  for (int32_t& x : weights) {
    if (x <= 0) {
      x = 0;
      continue;
    }
    const auto value = static_cast<double>(x);
    const double reweighted = mode == ColourMode::kB ? std::log(std::pow(value, 5.0) + 1.0) * kWeightScale
                                                     : std::sqrt(value) * kWeightScale;
    x = static_cast<int32_t>(reweighted);
  }
}

// The search works with gains instead of costs. With m[a] the distance from
// code a to the nearest of the other counted entries, the cost of candidate c
// in a slot is  Σ w[a] × min(m[a], d(a, c))  =  Σ w[a] × m[a] − gain(c),  with
// gain(c) = Σ w[a] × (m[a] − d(a, c)) over the codes a nearer to c than m[a].
// The first sum is the same for every candidate, so the smallest cost is the
// largest gain, and the lowest code still wins a tie. Only codes of non-zero
// weight take part, and each walks only the candidates nearer to it than its
// present nearest entry.
ScreenPalette SearchScreenPalette(const SceneHistogram& weights, ColourMode mode) {
  const ColourDistanceTable& table = DistanceTableFor(mode);
  const NeighbourOrder& order = NeighbourOrderFor(mode);

  std::vector<int32_t> codes;
  std::vector<int64_t> code_weight;
  for (int a = 0; a < kColourCodes; ++a) {
    if (weights[a] == 0) continue;
    codes.push_back(a);
    code_weight.push_back(weights[a]);
  }
  const size_t counted = codes.size();

  // to_entry[k][j]: distance from the j-th counted code to palette entry k.
  std::array<std::vector<uint32_t>, kPaletteEntries> to_entry;
  for (auto& row : to_entry) {
    row.resize(counted);
    for (size_t j = 0; j < counted; ++j) row[j] = table.At(codes[j], 0);
  }
  std::vector<uint32_t> nearest(counted);
  std::array<int64_t, kColourCodes> gain;

  ScreenPalette palette{};
  ScreenPalette previous{};
  for (int pass = 0; pass < kPasses; ++pass) {
    for (int slot = 1; slot < kPaletteEntries; ++slot) {
      const int entries = pass == 0 ? slot + 1 : kPaletteEntries;
      std::fill(nearest.begin(), nearest.end(), UINT32_MAX);
      for (int k = 0; k < entries; ++k) {
        if (k == slot) continue;
        const uint32_t* row = to_entry[k].data();
        for (size_t j = 0; j < counted; ++j) nearest[j] = std::min(nearest[j], row[j]);
      }

      gain.fill(0);
      for (size_t j = 0; j < counted; ++j) {
        const uint32_t m = nearest[j];
        if (m == 0) continue;
        const int64_t w = code_weight[j];
        const uint32_t* walk = order.From(codes[j]);
        // The walk stops at the latest at the entry that is m away.
        for (int i = 0; i < kColourCodes; ++i) {
          const uint32_t d = walk[i] >> kCodeBits;
          if (d >= m) break;
          gain[walk[i] & kCodeMask] += w * static_cast<int64_t>(m - d);
        }
      }
      int chosen = 0;
      for (int c = 1; c < kColourCodes; ++c) {
        if (gain[c] > gain[chosen]) chosen = c;
      }

      palette[slot] = chosen;
      uint32_t* row = to_entry[slot].data();
      for (size_t j = 0; j < counted; ++j) row[j] = table.At(codes[j], chosen);
    }
    if (std::equal(palette.begin() + 1, palette.end(), previous.begin() + 1)) break;
    previous = palette;
  }
  return palette;
}

ScreenPalette BuildScreenPalette(SceneHistogram& histogram, ColourMode mode) {
  ReweightSceneHistogram(histogram, mode);
  return SearchScreenPalette(histogram, mode);
}

}  // namespace picbake
