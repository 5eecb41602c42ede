#include "picbake/pixel_mapping.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "picbake/wide_loops.h"

#ifdef PICBAKE_X86_64
#include <immintrin.h>
#endif

namespace picbake {
namespace {

constexpr int32_t kCarryDivisor = 256;

int32_t Square(int32_t v) { return v * v; }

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

#ifdef PICBAKE_X86_64
// The nearest entries 8 (or 16) colours at a time. Σ (v − L)² = Σ v² +
// (Σ L² − 2 Σ v L), and Σ v² is the same for every entry, so comparing the
// bracket chooses as comparing the sums, ties included. The bracket is two
// multiply-adds of 16-bit values (colours −255..510 after a carry, −2L
// −510..0) into 32 bits.
//
// Entry k's terms of the bracket, as the multiply-adds take them: −2 × its
// red and green levels as the low and high 16 bits of one 32-bit lane, −2 ×
// its blue level in the low 16 bits, and Σ L².
struct EntryTerms {
  int32_t red_green, blue, square;
};

EntryTerms EntryTermsOf(const PaletteLevels& levels, int k) {
  const int32_t red = -2 * levels.red[k], green = -2 * levels.green[k];
  return {static_cast<int32_t>(static_cast<uint32_t>(green) << 16 | (red & 0xFFFF)), -2 * levels.blue[k] & 0xFFFF,
          Square(levels.red[k]) + Square(levels.green[k]) + Square(levels.blue[k])};
}

// The level of each chosen entry: from the first 8 or the last 8 of values.
PICBAKE_AVX2 inline __m256i LevelOfChosen(const std::array<int32_t, kPaletteEntries>& values, __m256i chosen,
                                          __m256i upper) {
  const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values.data()));
  const __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values.data() + 8));
  return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(first, chosen), _mm256_permutevar8x32_epi32(last, chosen),
                            upper);
}

PICBAKE_AVX2 void NearestEntriesAvx2(const int32_t* r, const int32_t* g, const int32_t* b, int32_t n,
                                     const PaletteLevels& levels, int32_t* nearest, int32_t* nearest_r,
                                     int32_t* nearest_g, int32_t* nearest_b) {
  constexpr int32_t kLanes = 8;
  __m256i red_green[kPaletteEntries], blue[kPaletteEntries], squares[kPaletteEntries];
  for (int k = 0; k < kPaletteEntries; ++k) {
    const EntryTerms terms = EntryTermsOf(levels, k);
    red_green[k] = _mm256_set1_epi32(terms.red_green);
    blue[k] = _mm256_set1_epi32(terms.blue);
    squares[k] = _mm256_set1_epi32(terms.square);
  }
  const __m256i low16 = _mm256_set1_epi32(0xFFFF);
  const __m256i seven = _mm256_set1_epi32(kLanes - 1);
  int32_t p = 0;
  for (; p + kLanes <= n; p += kLanes) {
    const __m256i vr = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + p));
    const __m256i vg = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g + p));
    const __m256i vb = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + p)), low16);
    const __m256i rg = _mm256_or_si256(_mm256_and_si256(vr, low16), _mm256_slli_epi32(vg, 16));
    __m256i best = _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(rg, red_green[0]), _mm256_madd_epi16(vb, blue[0])),
                                    squares[0]);
    __m256i chosen = _mm256_setzero_si256();
    for (int k = 1; k < kPaletteEntries; ++k) {
      const __m256i e = _mm256_add_epi32(
          _mm256_add_epi32(_mm256_madd_epi16(rg, red_green[k]), _mm256_madd_epi16(vb, blue[k])), squares[k]);
      const __m256i nearer = _mm256_cmpgt_epi32(best, e);
      best = _mm256_min_epi32(best, e);
      chosen = _mm256_blendv_epi8(chosen, _mm256_set1_epi32(k), nearer);
    }
    const __m256i upper = _mm256_cmpgt_epi32(chosen, seven);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(nearest + p), chosen);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(nearest_r + p), LevelOfChosen(levels.red, chosen, upper));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(nearest_g + p), LevelOfChosen(levels.green, chosen, upper));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(nearest_b + p), LevelOfChosen(levels.blue, chosen, upper));
  }
  if (p < n) NearestEntries(r + p, g + p, b + p, n - p, levels, nearest + p, nearest_r + p, nearest_g + p, nearest_b + p);
}

PICBAKE_AVX512_FUNCTIONS_BEGIN
// The same 16 colours at a time; each chosen entry's level is one lookup in
// the 16 levels of a channel.
PICBAKE_AVX512 void NearestEntriesAvx512(const int32_t* r, const int32_t* g, const int32_t* b, int32_t n,
                                         const PaletteLevels& levels, int32_t* nearest, int32_t* nearest_r,
                                         int32_t* nearest_g, int32_t* nearest_b) {
  constexpr int32_t kLanes = 16;
  __m512i red_green[kPaletteEntries], blue[kPaletteEntries], squares[kPaletteEntries];
  for (int k = 0; k < kPaletteEntries; ++k) {
    const EntryTerms terms = EntryTermsOf(levels, k);
    red_green[k] = _mm512_set1_epi32(terms.red_green);
    blue[k] = _mm512_set1_epi32(terms.blue);
    squares[k] = _mm512_set1_epi32(terms.square);
  }
  const __m512i red_levels = _mm512_loadu_si512(levels.red.data());
  const __m512i green_levels = _mm512_loadu_si512(levels.green.data());
  const __m512i blue_levels = _mm512_loadu_si512(levels.blue.data());
  const __m512i low16 = _mm512_set1_epi32(0xFFFF);
  int32_t p = 0;
  for (; p + kLanes <= n; p += kLanes) {
    const __m512i vr = _mm512_loadu_si512(r + p);
    const __m512i vg = _mm512_loadu_si512(g + p);
    const __m512i vb = _mm512_and_si512(_mm512_loadu_si512(b + p), low16);
    const __m512i rg = _mm512_or_si512(_mm512_and_si512(vr, low16), _mm512_slli_epi32(vg, 16));
    __m512i best = _mm512_add_epi32(_mm512_add_epi32(_mm512_madd_epi16(rg, red_green[0]), _mm512_madd_epi16(vb, blue[0])),
                                    squares[0]);
    __m512i chosen = _mm512_setzero_si512();
    for (int k = 1; k < kPaletteEntries; ++k) {
      const __m512i e = _mm512_add_epi32(
          _mm512_add_epi32(_mm512_madd_epi16(rg, red_green[k]), _mm512_madd_epi16(vb, blue[k])), squares[k]);
      const __mmask16 nearer = _mm512_cmpgt_epi32_mask(best, e);
      best = _mm512_min_epi32(best, e);
      chosen = _mm512_mask_mov_epi32(chosen, nearer, _mm512_set1_epi32(k));
    }
    _mm512_storeu_si512(nearest + p, chosen);
    _mm512_storeu_si512(nearest_r + p, _mm512_permutexvar_epi32(chosen, red_levels));
    _mm512_storeu_si512(nearest_g + p, _mm512_permutexvar_epi32(chosen, green_levels));
    _mm512_storeu_si512(nearest_b + p, _mm512_permutexvar_epi32(chosen, blue_levels));
  }
  if (p < n) {
    NearestEntriesAvx2(r + p, g + p, b + p, n - p, levels, nearest + p, nearest_r + p, nearest_g + p, nearest_b + p);
  }
}
PICBAKE_AVX512_FUNCTIONS_END
#endif

// The entries of n colours, 16 or 8 at a time where the processor can.
void FindNearestEntries(const int32_t* r, const int32_t* g, const int32_t* b, int32_t n, const PaletteLevels& levels,
                        int32_t* nearest, int32_t* nearest_r, int32_t* nearest_g, int32_t* nearest_b) {
#ifdef PICBAKE_X86_64
  if (UseAvx512()) return NearestEntriesAvx512(r, g, b, n, levels, nearest, nearest_r, nearest_g, nearest_b);
  if (UseAvx2()) return NearestEntriesAvx2(r, g, b, n, levels, nearest, nearest_r, nearest_g, nearest_b);
#endif
  NearestEntries(r, g, b, n, levels, nearest, nearest_r, nearest_g, nearest_b);
}

// second[p] += (first[p] − level[p]) × strength[p] / 256, cut toward zero.
PICBAKE_WIDE_LOOPS void CarryError(const int32_t* __restrict first, const int32_t* __restrict level,
                                   const int32_t* __restrict strength, int32_t n, int32_t* __restrict second) {
  for (int32_t p = 0; p < n; ++p) second[p] += (first[p] - level[p]) * strength[p] / kCarryDivisor;
}


// The columns around the second pixels of a row's pairs, in split rows: the
// second pixels' own values and those of their left and right neighbours,
// each in the row above [0], the row [1] and the row below [2] (clamped at
// the borders), all at the pair's index.
struct PairNeighbourhood {
  std::array<const int32_t*, 3> centre, left, right;
};

// Adds e of one channel to sum[p] for the pairs first..end − 1.
PICBAKE_WIDE_LOOPS void AddPairDetail(const PairNeighbourhood& n, int32_t first, int32_t end, uint32_t weight,
                                      int32_t* __restrict sum) {
  const int32_t* __restrict up = n.centre[0];
  const int32_t* __restrict row = n.centre[1];
  const int32_t* __restrict down = n.centre[2];
  const int32_t* __restrict up_left = n.left[0];
  const int32_t* __restrict left = n.left[1];
  const int32_t* __restrict down_left = n.left[2];
  const int32_t* __restrict up_right = n.right[0];
  const int32_t* __restrict right = n.right[1];
  const int32_t* __restrict down_right = n.right[2];
  for (int32_t p = first; p < end; ++p) {
    const int32_t v = row[p];
    const auto straight =
        static_cast<uint32_t>(Square(v - up[p]) + Square(v - down[p]) + Square(v - left[p]) + Square(v - right[p]));
    const auto diagonal = static_cast<uint32_t>(Square(v - up_left[p])) / 4 +
                          static_cast<uint32_t>(Square(v - up_right[p])) / 4 +
                          static_cast<uint32_t>(Square(v - down_left[p])) / 4 +
                          static_cast<uint32_t>(Square(v - down_right[p])) / 4;
    sum[p] += DetailRoot((straight + diagonal) * weight / kWeightDivisor + 1);
  }
}

// The same neighbourhood seen from pair `by` on: pair p of the result is
// pair by + p of n.
PairNeighbourhood Shifted(const PairNeighbourhood& n, int32_t by) {
  PairNeighbourhood moved;
  for (int r = 0; r < 3; ++r) {
    moved.centre[r] = n.centre[r] + by;
    moved.left[r] = n.left[r] + by;
    moved.right[r] = n.right[r] + by;
  }
  return moved;
}

// AddPairDetail in whole blocks of the widest vectors: the pairs after the
// last whole block are worked out as the end of one more block that ends at
// `end` (overlapping the one before), into a scratch row, so that they do
// not run through the compiled loop's one-pair-at-a-time remainder. Every
// pair's e is its own, so the sums are the same.
constexpr int32_t kDetailBlock = 16;

void AddPairDetailInBlocks(const PairNeighbourhood& n, int32_t first, int32_t end, uint32_t weight, int32_t* sum) {
  const int32_t count = end - first;
  const int32_t whole = count - count % kDetailBlock;
  if (whole == count || whole == 0) return AddPairDetail(n, first, end, weight, sum);
  AddPairDetail(n, first, first + whole, weight, sum);
  const int32_t block_start = end - kDetailBlock;
  std::array<int32_t, kDetailBlock> last{};
  AddPairDetail(Shifted(n, block_start), 0, kDetailBlock, weight, last.data());
  for (int32_t p = first + whole; p < end; ++p) sum[p] += last[static_cast<size_t>(p - block_start)];
}

// Adds e of channel c for the second pixels of row y's pairs.
void AddRowDetail(const SplitPlanes& image, int c, int32_t y, int32_t pairs, int32_t* sum) {
  const int32_t rows[3] = {std::max(y - 1, 0), y, std::min(y + 1, image.height - 1)};
  PairNeighbourhood inner, border;
  int32_t inner_first = 0, inner_end = pairs, border_pair = -1;
  for (int r = 0; r < 3; ++r) {
    const int32_t* even = image.Even(c, rows[r]);
    const int32_t* odd = image.Odd(c, rows[r]);
    if (y % 2 == 0) {
      // Second pixels at x = 2p + 1: neighbours at 2p and 2p + 2; the last
      // column (of an even width) has none to its right but itself.
      inner.centre[r] = odd;
      inner.left[r] = even;
      inner.right[r] = even + 1;
      border.centre[r] = odd;
      border.left[r] = even;
      border.right[r] = odd;
    } else {
      // Second pixels at x = 2p: neighbours at 2p − 1 and 2p + 1; column 0
      // has none to its left but itself.
      inner.centre[r] = even;
      inner.left[r] = odd - 1;
      inner.right[r] = odd;
      border.centre[r] = even;
      border.left[r] = even;
      border.right[r] = odd;
    }
  }
  if (y % 2 == 0 && 2 * pairs == image.width) {
    inner_end = pairs - 1;
    border_pair = pairs - 1;
  } else if (y % 2 == 1) {
    inner_first = 1;
    border_pair = 0;
  }
  const uint32_t weight = kChannelWeight[c];
  AddPairDetailInBlocks(inner, inner_first, inner_end, weight, sum);
  if (border_pair >= 0) AddPairDetail(border, border_pair, border_pair + 1, weight, sum);
}

PICBAKE_WIDE_LOOPS void StoreStrengths(const int32_t* __restrict sum, int32_t n, uint8_t* __restrict out) {
  for (int32_t p = 0; p < n; ++p) out[p] = static_cast<uint8_t>(StrengthOfDetail(sum[p]));
}

// Per pair of a row: the values of the first pixel and of the second, the
// strength at the second, and the entries chosen with their colours.
constexpr int32_t kPairs = kScreenWidth / 2;
struct PairRow {
  std::array<std::array<int32_t, kPairs>, 3> first, second, level;
  std::array<int32_t, kPairs> second_strength, k1, k2;
  std::array<uint16_t, kPairs> entries;  // the row's entries, two to a pair, left one in the low byte
};

// The entries of a row's pairs as they lie in the row: left then right.
// Built by a vectorised loop and stored whole, not one byte at a time.
static_assert(std::endian::native == std::endian::little, "the left entry is the low byte");
PICBAKE_WIDE_LOOPS void PackPairEntries(const int32_t* __restrict left, const int32_t* __restrict right, int32_t pairs,
                                        uint16_t* __restrict entries) {
  for (int32_t p = 0; p < pairs; ++p) entries[p] = static_cast<uint16_t>((left[p] & 0xFF) | (right[p] & 0xFF) << 8);
}

void MapRow(const SplitPlanes& image, int32_t y, const PaletteLevels& levels, const uint8_t* carries, PairRow& pair,
            uint8_t* out) {
  const int32_t pairs = std::min(image.width, kScreenWidth) / 2;
  const int32_t flip = y % 2;
  std::array<const int32_t*, 3> first;
  for (int c = 0; c < 3; ++c) {
    first[c] = flip == 0 ? image.Even(c, y) : image.Odd(c, y);
    const int32_t* second = flip == 0 ? image.Odd(c, y) : image.Even(c, y);
    std::copy(second, second + pairs, pair.second[c].begin());
  }
  for (int32_t p = 0; p < pairs; ++p) pair.second_strength[p] = carries != nullptr ? carries[p] : 0;

  FindNearestEntries(first[0], first[1], first[2], pairs, levels, pair.k1.data(), pair.level[0].data(),
                     pair.level[1].data(), pair.level[2].data());
  for (int c = 0; c < 3; ++c) {
    CarryError(first[c], pair.level[c].data(), pair.second_strength.data(), pairs, pair.second[c].data());
  }
  FindNearestEntries(pair.second[0].data(), pair.second[1].data(), pair.second[2].data(), pairs, levels,
                     pair.k2.data(), pair.level[0].data(), pair.level[1].data(), pair.level[2].data());
  // The first pixel of a pair is the left one on even rows, the right one on odd rows.
  if (flip == 0) {
    PackPairEntries(pair.k1.data(), pair.k2.data(), pairs, pair.entries.data());
  } else {
    PackPairEntries(pair.k2.data(), pair.k1.data(), pairs, pair.entries.data());
  }
  std::memcpy(out, pair.entries.data(), 2 * static_cast<size_t>(pairs));
}

}  // namespace

void BuildCarryStrengths(const SplitPlanes& image, bool intermediate, uint8_t* carries) {
  const int32_t w = image.width, h = image.height, pairs = w / 2;
  if (w <= 0 || h <= 0) return;
  if (!intermediate || pairs == 0) {
    std::fill(carries, carries + static_cast<size_t>(h) * pairs, 0);
    return;
  }
  std::array<int32_t, kPairs> sum;
  for (int32_t y = 0; y < h; ++y) {
    std::fill(sum.begin(), sum.begin() + pairs, 0);
    for (int c = 0; c < 3; ++c) AddRowDetail(image, c, y, pairs, sum.data());
    StoreStrengths(sum.data(), pairs, carries + static_cast<size_t>(y) * pairs);
  }
}

void MapPixels(const SplitPlanes& image, const ScreenPalette& palette, const uint8_t* carries, IndexMap& index) {
  const int32_t w = std::min(image.width, kScreenWidth), h = std::min(image.height, kScreenHeight);
  const int32_t pairs = w / 2;
  const PaletteLevels levels = LevelsOf(palette);
  PairRow pair;
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* out = index.index.data() + static_cast<size_t>(y) * kScreenWidth;
    MapRow(image, y, levels, carries != nullptr ? carries + static_cast<size_t>(y) * (image.width / 2) : nullptr,
           pair, out);
    std::fill(out + 2 * pairs, out + kScreenWidth, 0);  // beyond the picture
  }
  std::fill(index.index.begin() + static_cast<size_t>(std::max(h, 0)) * kScreenWidth, index.index.end(), 0);
}

}  // namespace picbake
