#include "picbake/palette.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "picbake/wide_loops.h"

#ifdef PICBAKE_X86_64
#include <immintrin.h>
#endif

namespace picbake {
namespace {

constexpr int kPasses = kPalettePasses;
constexpr int kLevels = 8;  // values of one component
constexpr double kWeightScale = 100.0;

constexpr int32_t kLargestDistance = 3 * 7 * 7 * 7 * 7;

// What one component adds to the distance of two codes, by the absolute
// difference of their levels; for every level b, the same for each level x
// of a row of 8 codes that differ only in that component; and the largest
// difference of one component whose part stays below a budget (1 and up).
struct Metric {
  std::array<int32_t, kLevels> part;
  std::array<std::array<int32_t, kLevels>, kLevels> row;  // row[b][x] = part[|x − b|]
  std::array<uint8_t, kLargestDistance + 1> reach;       // reach[budget]
};

constexpr Metric MakeMetric(bool manhattan) {
  Metric metric{};
  for (int d = 0; d < kLevels; ++d) metric.part[d] = manhattan ? d : d * d * d * d;
  for (int b = 0; b < kLevels; ++b) {
    for (int x = 0; x < kLevels; ++x) metric.row[b][x] = metric.part[x > b ? x - b : b - x];
  }
  for (int32_t budget = 0; budget <= kLargestDistance; ++budget) {
    int reach = 0;
    while (reach + 1 < kLevels && metric.part[reach + 1] < budget) ++reach;
    metric.reach[budget] = static_cast<uint8_t>(reach);
  }
  return metric;
}

constexpr Metric kQuarticMetric = MakeMetric(false);
constexpr Metric kManhattanMetric = MakeMetric(true);

const Metric& MetricFor(ColourMode mode) { return mode == ColourMode::kCityBlock ? kManhattanMetric : kQuarticMetric; }

int32_t Distance(const Metric& metric, int a, int b) {
  return metric.part[std::abs(CodeRed(a) - CodeRed(b))] + metric.part[std::abs(CodeGreen(a) - CodeGreen(b))] +
         metric.part[std::abs(CodeBlue(a) - CodeBlue(b))];
}

std::unique_ptr<ColourDistanceTable> MakeDistanceTable(const Metric& metric) {
  auto table = std::make_unique<ColourDistanceTable>();
  for (int a = 0; a < kColourCodes; ++a) {
    for (int b = 0; b < kColourCodes; ++b) {
      table->distance[static_cast<size_t>(a) * kColourCodes + b] = static_cast<uint32_t>(Distance(metric, a, b));
    }
  }
  return table;
}

using Gains = std::array<int64_t, kColourCodes>;

// gain[c] += w × (m − d(a, c)) for every code c nearer to a than m (> 0):
// the codes that differ from a in blue only make a row of 8 neighbouring
// gains. The rows that reach below m are those whose red and green parts
// leave a budget; each is added whole, w × max(budget − part of blue, 0),
// the codes out of reach adding nothing.
constexpr int kMostRows = kLevels * kLevels;

struct RowsInReach {
  int count = 0;
  std::array<int32_t, kMostRows> first;   // the row's first code (blue 0)
  std::array<int32_t, kMostRows> budget;  // m less the row's red and green parts
};

inline void FindRowsInReach(const Metric& metric, int a, int32_t m, RowsInReach& rows) {
  const int red = CodeRed(a), green = CodeGreen(a);
  const int red_reach = metric.reach[m];
  const int red_last = std::min(kLevels - 1, red + red_reach);
  rows.count = 0;
  for (int r = std::max(0, red - red_reach); r <= red_last; ++r) {
    const int32_t red_budget = m - metric.part[std::abs(r - red)];
    const int green_reach = metric.reach[red_budget];
    const int green_last = std::min(kLevels - 1, green + green_reach);
    for (int g = std::max(0, green - green_reach); g <= green_last; ++g) {
      rows.first[rows.count] = (r * kLevels + g) * kLevels;
      rows.budget[rows.count] = red_budget - metric.part[std::abs(g - green)];
      ++rows.count;
    }
  }
}

// One code at a time, only the candidates of each row that are in reach.
void AccumulateGainsPlainly(const Metric& metric, const int32_t* codes, const int32_t* weights,
                            const uint32_t* nearest, size_t counted, Gains& gain) {
  gain.fill(0);
  RowsInReach rows;
  for (size_t j = 0; j < counted; ++j) {
    if (nearest[j] == 0) continue;
    FindRowsInReach(metric, codes[j], static_cast<int32_t>(nearest[j]), rows);
    const int64_t w = weights[j];
    const int blue = CodeBlue(codes[j]);
    const int32_t* blue_parts = metric.row[blue].data();
    for (int i = 0; i < rows.count; ++i) {
      const int32_t budget = rows.budget[i];
      const int reach = metric.reach[budget];
      int64_t* row = gain.data() + rows.first[i];
      const int last = std::min(kLevels - 1, blue + reach);
      for (int x = std::max(0, blue - reach); x <= last; ++x) row[x] += w * (budget - blue_parts[x]);
    }
  }
}

#ifdef PICBAKE_X86_64
// The same in registers: the budgets of the 8 rows of one red level at
// once, then each row in reach added in two registers, the 8 budgets left
// (never negative, so below 2^31) times the weight, 32 × 32 bits to 64 with
// their signs.
PICBAKE_AVX2 void AccumulateGainsAvx2(const Metric& metric, const int32_t* codes, const int32_t* weights,
                                      const uint32_t* nearest, size_t counted, Gains& gain) {
  gain.fill(0);
  const __m256i zero = _mm256_setzero_si256();
  alignas(32) int32_t red_left[kLevels];
  alignas(32) int32_t budgets[kLevels];
  for (size_t j = 0; j < counted; ++j) {
    const auto m = static_cast<int32_t>(nearest[j]);
    if (m == 0) continue;
    const int a = codes[j];
    const __m256i w = _mm256_set1_epi64x(weights[j]);
    const __m256i blue_parts = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(metric.row[CodeBlue(a)].data()));
    const __m256i green_parts =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(metric.row[CodeGreen(a)].data()));
    const __m256i red_budgets = _mm256_sub_epi32(
        _mm256_set1_epi32(m), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(metric.row[CodeRed(a)].data())));
    _mm256_store_si256(reinterpret_cast<__m256i*>(red_left), red_budgets);
    auto reds = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(red_budgets, zero))));
    for (; reds != 0; reds &= reds - 1) {
      const int r = __builtin_ctz(reds);
      const __m256i row_budgets = _mm256_sub_epi32(_mm256_set1_epi32(red_left[r]), green_parts);
      auto in_reach = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(row_budgets, zero))));
      _mm256_store_si256(reinterpret_cast<__m256i*>(budgets), row_budgets);
      int64_t* red_gains = gain.data() + r * kLevels * kLevels;
      for (; in_reach != 0; in_reach &= in_reach - 1) {
        const int g = __builtin_ctz(in_reach);
        const __m256i left = _mm256_max_epi32(_mm256_sub_epi32(_mm256_set1_epi32(budgets[g]), blue_parts), zero);
        const __m256i low = _mm256_mul_epi32(_mm256_cvtepu32_epi64(_mm256_castsi256_si128(left)), w);
        const __m256i high = _mm256_mul_epi32(_mm256_cvtepu32_epi64(_mm256_extracti128_si256(left, 1)), w);
        auto* at = reinterpret_cast<__m256i*>(red_gains + g * kLevels);
        _mm256_storeu_si256(at, _mm256_add_epi64(_mm256_loadu_si256(at), low));
        _mm256_storeu_si256(at + 1, _mm256_add_epi64(_mm256_loadu_si256(at + 1), high));
      }
    }
  }
}

PICBAKE_AVX512_FUNCTIONS_BEGIN
// The same with each row's 8 gains in one register.
PICBAKE_AVX512 void AccumulateGainsAvx512(const Metric& metric, const int32_t* codes, const int32_t* weights,
                                          const uint32_t* nearest, size_t counted, Gains& gain) {
  gain.fill(0);
  const __m256i zero = _mm256_setzero_si256();
  alignas(32) int32_t red_left[kLevels];
  alignas(32) int32_t budgets[kLevels];
  for (size_t j = 0; j < counted; ++j) {
    const auto m = static_cast<int32_t>(nearest[j]);
    if (m == 0) continue;
    const int a = codes[j];
    const __m512i w = _mm512_set1_epi64(weights[j]);
    const __m256i blue_parts = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(metric.row[CodeBlue(a)].data()));
    const __m256i green_parts =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(metric.row[CodeGreen(a)].data()));
    const __m256i red_budgets = _mm256_sub_epi32(
        _mm256_set1_epi32(m), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(metric.row[CodeRed(a)].data())));
    _mm256_store_si256(reinterpret_cast<__m256i*>(red_left), red_budgets);
    auto reds = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(red_budgets, zero))));
    for (; reds != 0; reds &= reds - 1) {
      const int r = __builtin_ctz(reds);
      const __m256i row_budgets = _mm256_sub_epi32(_mm256_set1_epi32(red_left[r]), green_parts);
      auto in_reach = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(row_budgets, zero))));
      _mm256_store_si256(reinterpret_cast<__m256i*>(budgets), row_budgets);
      int64_t* red_gains = gain.data() + r * kLevels * kLevels;
      for (; in_reach != 0; in_reach &= in_reach - 1) {
        const int g = __builtin_ctz(in_reach);
        const __m256i left = _mm256_max_epi32(_mm256_sub_epi32(_mm256_set1_epi32(budgets[g]), blue_parts), zero);
        int64_t* at = red_gains + g * kLevels;
        const __m512i added = _mm512_mul_epi32(_mm512_cvtepu32_epi64(left), w);
        _mm512_storeu_si512(at, _mm512_add_epi64(_mm512_loadu_si512(at), added));
      }
    }
  }
}
PICBAKE_AVX512_FUNCTIONS_END
#endif

void AccumulateGains(const Metric& metric, const int32_t* codes, const int32_t* weights, const uint32_t* nearest,
                     size_t counted, Gains& gain) {
#ifdef PICBAKE_X86_64
  if (UseAvx512()) return AccumulateGainsAvx512(metric, codes, weights, nearest, counted, gain);
  if (UseAvx2()) return AccumulateGainsAvx2(metric, codes, weights, nearest, counted, gain);
#endif
  AccumulateGainsPlainly(metric, codes, weights, nearest, counted, gain);
}

// The lowest code of the largest gain.
PICBAKE_WIDE_LOOPS int BestCandidate(const Gains& gain) {
  int64_t best = gain[0];
  for (int c = 1; c < kColourCodes; ++c) best = std::max(best, gain[c]);
  int chosen = 0;
  while (gain[chosen] != best) ++chosen;
  return chosen;
}

// nearest[j] = the least distance from code j to the entries 0..entries − 1
// other than slot.
PICBAKE_WIDE_LOOPS void FindNearestOthers(const std::array<std::vector<uint32_t>, kPaletteEntries>& to_entry,
                                          int entries, int slot, size_t counted, uint32_t* nearest) {
  std::fill(nearest, nearest + counted, UINT32_MAX);
  for (int k = 0; k < entries; ++k) {
    if (k == slot) continue;
    const uint32_t* row = to_entry[k].data();
    for (size_t j = 0; j < counted; ++j) nearest[j] = std::min(nearest[j], row[j]);
  }
}

}  // namespace

const ColourDistanceTable& DistanceTableFor(ColourMode mode) {
  if (mode == ColourMode::kCityBlock) {
    static const std::unique_ptr<ColourDistanceTable> table = MakeDistanceTable(kManhattanMetric);
    return *table;
  }
  static const std::unique_ptr<ColourDistanceTable> table = MakeDistanceTable(kQuarticMetric);
  return *table;
}

void ReweightSceneHistogram(SceneHistogram& weights, ColourMode mode) {
  if (mode != ColourMode::kLogCounts && mode != ColourMode::kRootCounts) return;
  for (int32_t& x : weights) {
    if (x <= 0) {
      x = 0;
      continue;
    }
    const auto value = static_cast<double>(x);
    const double reweighted = mode == ColourMode::kLogCounts ? std::log(std::pow(value, 5.0) + 1.0) * kWeightScale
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
// weight take part, and each adds to the candidates nearer to it than its
// present nearest entry.
//
// From pass 2 on, a slot whose other entries are all as they were when it
// was last chosen against all 16 entries would choose the same code again:
// it is left as it is.
ScreenPalette SearchScreenPalette(const SceneHistogram& weights, ColourMode mode) {
  const Metric& metric = MetricFor(mode);

  std::vector<int32_t> codes, code_weight;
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
    for (size_t j = 0; j < counted; ++j) row[j] = static_cast<uint32_t>(Distance(metric, codes[j], 0));
  }
  std::vector<uint32_t> nearest(counted);
  Gains gain;

  ScreenPalette palette{};
  ScreenPalette previous{};
  // Steps count the slot choices; a slot chosen against all entries notes
  // its step, a choice that changes the palette too.
  int step = 0, last_change = -1;
  std::array<int, kPaletteEntries> chosen_at;
  chosen_at.fill(-1);
  for (int pass = 0; pass < kPasses; ++pass) {
    for (int slot = 1; slot < kPaletteEntries; ++slot, ++step) {
      if (pass >= 2 && last_change <= chosen_at[slot]) continue;
      FindNearestOthers(to_entry, pass == 0 ? slot + 1 : kPaletteEntries, slot, counted, nearest.data());
      AccumulateGains(metric, codes.data(), code_weight.data(), nearest.data(), counted, gain);
      const int chosen = BestCandidate(gain);

      if (pass >= 1) chosen_at[slot] = step;
      if (chosen == palette[slot]) continue;
      last_change = step;
      palette[slot] = chosen;
      uint32_t* row = to_entry[slot].data();
      for (size_t j = 0; j < counted; ++j) row[j] = static_cast<uint32_t>(Distance(metric, codes[j], chosen));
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
