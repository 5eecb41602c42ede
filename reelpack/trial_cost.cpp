#include "reelpack/trial_cost.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "reelpack/frame_encoder.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace reelpack {
namespace {

using Row = unsigned __int128;

// The trial's bit counting and plane loops gain much from the population
// count instruction and wide vectors; other processors take the plain build.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define REELPACK_INLINE inline __attribute__((always_inline))
#define REELPACK_HAS_WIDE_ROWS 1
#else
#define REELPACK_INLINE inline
#define REELPACK_HAS_WIDE_ROWS 0
#endif
// The clones are chosen through the loader's indirect functions, which only
// ELF systems have; elsewhere the plain build serves.
#if REELPACK_HAS_WIDE_ROWS && defined(__ELF__)
#define REELPACK_WIDE_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define REELPACK_WIDE_CLONES
#endif

constexpr int kBlocksBeforeForced = kForcedAddressAfter / format::kLiteralBlockMax + 1;  // 126th full block on
constexpr int kEdgeBits = 5;  // agreement bits kept of each end of a row (RowSummary)
constexpr uint32_t kEdgeMask = (1u << kEdgeBits) - 1;

REELPACK_INLINE Row LoadRow(const BitPlane& plane, int r) {
  return static_cast<Row>(plane[2 * r]) | (static_cast<Row>(plane[2 * r + 1]) << 64);
}

REELPACK_INLINE int Pop(Row x) {
  return std::popcount(static_cast<uint64_t>(x)) + std::popcount(static_cast<uint64_t>(x >> 64));
}

REELPACK_INLINE int TrailingZeros(Row x) {
  auto low = static_cast<uint64_t>(x);
  return low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(static_cast<uint64_t>(x >> 64));
}

REELPACK_INLINE int LeadingZeros(Row x) {
  auto high = static_cast<uint64_t>(x >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<uint64_t>(x));
}

// The row scan's count from a row's agreement bits (none set from row_bytes on):
// 2 per run of 3 or more agreeing bytes, 1 per other byte.
REELPACK_INLINE int RowTokens(Row agree, int row_bytes) {
  Row t = agree & (agree >> 1) & (agree >> 2);
  Row cover = t | (t << 1) | (t << 2);
  Row starts = cover & ~(cover << 1);
  return row_bytes - Pop(cover) + 2 * Pop(starts);
}

// Forced address commands in a run of `literals` literal bytes after a skip.
REELPACK_INLINE int32_t ForcedCommands(int64_t literals) {
  int64_t blocks = literals / format::kLiteralBlockMax;
  return blocks >= kBlocksBeforeForced ? static_cast<int32_t>(blocks - kBlocksBeforeForced + 1) : 0;
}

#if REELPACK_HAS_WIDE_ROWS
// Four rows at a time: the rows' low words in one vector, their high words in
// another, so that a shift of the 128-bit rows is two shifts of 64-bit lanes.
// The two population counts go through a table of nibble counts: each byte
// holds 2 × starts - cover + 16 (0 .. 48) and the sums of the lanes' eight bytes
// are the rows' 2 × starts - cover + 128.
__attribute__((target("avx2"), always_inline)) inline __m256i BytesPopcount(__m256i x, __m256i nibble_counts,
                                                                           __m256i low_nibbles) {
  __m256i low = _mm256_shuffle_epi8(nibble_counts, _mm256_and_si256(x, low_nibbles));
  __m256i high = _mm256_shuffle_epi8(nibble_counts, _mm256_and_si256(_mm256_srli_epi16(x, 4), low_nibbles));
  return _mm256_add_epi8(low, high);
}

__attribute__((target("avx2"))) void SummariseRowsAvx2(const BitPlane& agree, int height, int rb, RowSummary* out) {
  const __m256i nibble_counts = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,  //
                                                 0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
  const __m256i low_nibbles = _mm256_set1_epi8(0x0F);
  const __m256i byte_bias = _mm256_set1_epi8(16);
  const __m256i edge_mask = _mm256_set1_epi64x(kEdgeMask);
  const __m256i tokens_offset = _mm256_set1_epi64x(rb - 8 * 16);
  const int tail_shift = rb - kEdgeBits;
  const __m128i tail_low_shift = _mm_cvtsi32_si128(tail_shift < 64 ? tail_shift : 64);
  const __m128i tail_high_shift = _mm_cvtsi32_si128(tail_shift < 64 ? 64 - tail_shift : tail_shift - 64);
  for (int r = 0; r < height; r += 4) {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(agree.data() + 2 * r));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(agree.data() + 2 * r + 4));
    const __m256i lo = _mm256_unpacklo_epi64(first, second);  // rows r, r+2, r+1, r+3
    const __m256i hi = _mm256_unpackhi_epi64(first, second);
    // t = a & a >> 1 & a >> 2
    const __m256i lo1 = _mm256_or_si256(_mm256_srli_epi64(lo, 1), _mm256_slli_epi64(hi, 63));
    const __m256i lo2 = _mm256_or_si256(_mm256_srli_epi64(lo, 2), _mm256_slli_epi64(hi, 62));
    const __m256i t_lo = _mm256_and_si256(lo, _mm256_and_si256(lo1, lo2));
    const __m256i t_hi = _mm256_and_si256(hi, _mm256_and_si256(_mm256_srli_epi64(hi, 1), _mm256_srli_epi64(hi, 2)));
    // cover = t | t << 1 | t << 2
    const __m256i c_lo = _mm256_or_si256(t_lo, _mm256_or_si256(_mm256_slli_epi64(t_lo, 1), _mm256_slli_epi64(t_lo, 2)));
    const __m256i c_hi = _mm256_or_si256(
        _mm256_or_si256(t_hi, _mm256_or_si256(_mm256_slli_epi64(t_hi, 1), _mm256_srli_epi64(t_lo, 63))),
        _mm256_or_si256(_mm256_slli_epi64(t_hi, 2), _mm256_srli_epi64(t_lo, 62)));
    // starts = cover & ~(cover << 1)
    const __m256i s_lo = _mm256_andnot_si256(_mm256_slli_epi64(c_lo, 1), c_lo);
    const __m256i s_hi =
        _mm256_andnot_si256(_mm256_or_si256(_mm256_slli_epi64(c_hi, 1), _mm256_srli_epi64(c_lo, 63)), c_hi);
    const __m256i starts = _mm256_add_epi8(BytesPopcount(s_lo, nibble_counts, low_nibbles),
                                           BytesPopcount(s_hi, nibble_counts, low_nibbles));
    const __m256i cover = _mm256_add_epi8(BytesPopcount(c_lo, nibble_counts, low_nibbles),
                                          BytesPopcount(c_hi, nibble_counts, low_nibbles));
    const __m256i per_byte = _mm256_add_epi8(_mm256_sub_epi8(_mm256_add_epi8(starts, starts), cover), byte_bias);
    const __m256i tokens = _mm256_add_epi64(_mm256_sad_epu8(per_byte, _mm256_setzero_si256()), tokens_offset);
    const __m256i head = _mm256_and_si256(lo, edge_mask);
    const __m256i tail = _mm256_and_si256(
        tail_shift < 64 ? _mm256_or_si256(_mm256_srl_epi64(lo, tail_low_shift), _mm256_sll_epi64(hi, tail_high_shift))
                        : _mm256_srl_epi64(hi, tail_high_shift),
        edge_mask);
    const __m256i summary = _mm256_or_si256(_mm256_or_si256(head, _mm256_slli_epi64(tail, kEdgeBits)),
                                            _mm256_slli_epi64(tokens, kRowSummaryTokensShift));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + r), _mm256_permute4x64_epi64(summary, 0xD8));
  }
}
#endif

// out = (fixed | OR over i of frame_planes[C+i] & reference[C+perm[i]]), for one nibble.
REELPACK_INLINE void CombinePlanes(const BitPlane& fixed, const std::array<BitPlane, format::kPaletteEntries>& frame_planes,
                   const std::array<BitPlane, format::kPaletteEntries>& reference, int window_start,
                   std::span<const int> perm, int words, BitPlane& out) {
  std::memcpy(out.data(), fixed.data(), static_cast<size_t>(words) * sizeof(uint64_t));
  for (size_t i = 0; i < perm.size(); ++i) {
    const uint64_t* f = frame_planes[window_start + static_cast<int>(i)].data();
    const uint64_t* ref = reference[window_start + perm[i]].data();
    uint64_t* o = out.data();
    for (int w = 0; w < words; ++w) o[w] |= f[w] & ref[w];
  }
}

REELPACK_INLINE void Agreement(const BitPlane& fixed_high, const BitPlane& fixed_low, const NibblePlanes& frame_planes,
               const NibblePlanes& reference, const TrialRound& round, std::span<const int> perm, int words,
               TrialScratch& scratch, BitPlane& out) {
  CombinePlanes(fixed_high, frame_planes.high, reference.high, round.window_start, perm, words, scratch.high);
  CombinePlanes(fixed_low, frame_planes.low, reference.low, round.window_start, perm, words, scratch.low);
  for (int w = 0; w < words; ++w) out[w] = scratch.high[w] & scratch.low[w];
}

void MatchPlanes(const std::array<BitPlane, format::kPaletteEntries>& a, const std::array<BitPlane, format::kPaletteEntries>& b,
                 int words, BitPlane& out) {
  std::fill_n(out.begin(), words, uint64_t{0});
  for (int v = 0; v < format::kPaletteEntries; ++v) {
    for (int w = 0; w < words; ++w) out[w] |= a[v][w] & b[v][w];
  }
}

}  // namespace

void BuildNibblePlanes(const format::WindowGeometry& g, const uint8_t* window, NibblePlanes& planes) {
  const int words = 2 * g.height;
  for (int v = 0; v < format::kPaletteEntries; ++v) {
    std::fill_n(planes.high[v].begin(), words, uint64_t{0});
    std::fill_n(planes.low[v].begin(), words, uint64_t{0});
  }
  for (int r = 0; r < g.height; ++r) {
    const uint8_t* row = window + r * g.row_bytes;
    for (int b = 0; b < g.row_bytes; ++b) {
      int word = 2 * r + b / 64;
      uint64_t bit = uint64_t{1} << (b % 64);
      planes.high[row[b] >> 4][word] |= bit;
      planes.low[row[b] & 0x0F][word] |= bit;
    }
  }
}

void PrepareTrialFrame(const format::WindowGeometry& g, const uint8_t* window, const uint8_t* shown,
                       const uint8_t* older, TrialFrame& frame) {
  frame.geometry = g;
  const int common = CommonLeftBytes(g, shown, older);
  frame.copy_possible = common != g.row_bytes;
  frame.copy_row_cost = CopyRowCost(g, common);
  BuildNibblePlanes(g, window, frame.frame);
  BuildNibblePlanes(g, older, frame.older);
  BuildNibblePlanes(g, shown, frame.shown);
  const int words = 2 * g.height;
  MatchPlanes(frame.frame.high, frame.older.high, words, frame.high_older);
  MatchPlanes(frame.frame.low, frame.older.low, words, frame.low_older);
  MatchPlanes(frame.frame.high, frame.shown.high, words, frame.high_shown);
  MatchPlanes(frame.frame.low, frame.shown.low, words, frame.low_shown);
}

void PrepareTrialRound(const TrialFrame& frame, int window_start, int level, TrialRound& round) {
  round.window_start = window_start;
  round.level = level;
  const int words = 2 * frame.geometry.height;
  std::fill_n(round.in_window_high.begin(), words, uint64_t{0});
  std::fill_n(round.in_window_low.begin(), words, uint64_t{0});
  for (int i = 0; i < level; ++i) {
    const BitPlane& high = frame.frame.high[window_start + i];
    const BitPlane& low = frame.frame.low[window_start + i];
    for (int w = 0; w < words; ++w) {
      round.in_window_high[w] |= high[w];
      round.in_window_low[w] |= low[w];
    }
  }
  for (int w = 0; w < words; ++w) {
    round.fixed_high_older[w] = frame.high_older[w] & ~round.in_window_high[w];
    round.fixed_low_older[w] = frame.low_older[w] & ~round.in_window_low[w];
    round.fixed_high_shown[w] = frame.high_shown[w] & ~round.in_window_high[w];
    round.fixed_low_shown[w] = frame.low_shown[w] & ~round.in_window_low[w];
  }
}

namespace {

// Adds entry i of the permutation to the planes of the entries before it:
// the frame's pixels of index C+i agree where the reference has C+perm[i].
// The shown planes are made only when a copy is possible.
REELPACK_INLINE void AddPrefixEntry(const TrialFrame& frame, int frame_index, int reference_index, int words,
                                    const std::array<const uint64_t*, kPrefixPlanes>& from,
                                    const std::array<uint64_t*, kPrefixPlanes>& to) {
  const uint64_t* __restrict fh = frame.frame.high[frame_index].data();
  const uint64_t* __restrict fl = frame.frame.low[frame_index].data();
  {
    const uint64_t* __restrict rh = frame.older.high[reference_index].data();
    const uint64_t* __restrict rl = frame.older.low[reference_index].data();
    const uint64_t* __restrict in_h = from[kHighOlder];
    const uint64_t* __restrict in_l = from[kLowOlder];
    uint64_t* __restrict out_h = to[kHighOlder];
    uint64_t* __restrict out_l = to[kLowOlder];
    for (int w = 0; w < words; ++w) {
      out_h[w] = in_h[w] | (fh[w] & rh[w]);
      out_l[w] = in_l[w] | (fl[w] & rl[w]);
    }
  }
  if (!frame.copy_possible) return;
  const uint64_t* __restrict rh = frame.shown.high[reference_index].data();
  const uint64_t* __restrict rl = frame.shown.low[reference_index].data();
  const uint64_t* __restrict in_h = from[kHighShown];
  const uint64_t* __restrict in_l = from[kLowShown];
  uint64_t* __restrict out_h = to[kHighShown];
  uint64_t* __restrict out_l = to[kLowShown];
  for (int w = 0; w < words; ++w) {
    out_h[w] = in_h[w] | (fh[w] & rh[w]);
    out_l[w] = in_l[w] | (fl[w] & rl[w]);
  }
}

// The last two entries added to the planes of the others, high and low
// nibble agreeing: out = (in_h | fh & rh | fh2 & rh2) & (in_l | fl & rl | fl2 & rl2).
REELPACK_INLINE void AddLastTwoEntries(const uint64_t* __restrict in_h, const uint64_t* __restrict in_l,
                                       const uint64_t* __restrict fh, const uint64_t* __restrict fl,
                                       const uint64_t* __restrict rh, const uint64_t* __restrict rl,
                                       const uint64_t* __restrict fh2, const uint64_t* __restrict fl2,
                                       const uint64_t* __restrict rh2, const uint64_t* __restrict rl2, int words,
                                       uint64_t* __restrict out) {
  for (int w = 0; w < words; ++w) {
    out[w] = (in_h[w] | (fh[w] & rh[w]) | (fh2[w] & rh2[w])) & (in_l[w] | (fl[w] & rl[w]) | (fl2[w] & rl2[w]));
  }
}

REELPACK_INLINE void AddLastEntry(const uint64_t* __restrict in_h, const uint64_t* __restrict in_l,
                                  const uint64_t* __restrict fh, const uint64_t* __restrict fl,
                                  const uint64_t* __restrict rh, const uint64_t* __restrict rl, int words,
                                  uint64_t* __restrict out) {
  for (int w = 0; w < words; ++w) out[w] = (in_h[w] | (fh[w] & rh[w])) & (in_l[w] | (fl[w] & rl[w]));
}

// agree_older (and agree_shown when a copy is possible) of the permutation,
// from the planes of the longest prefix it shares with the one made before.
// The planes of all but the last two entries are kept: the next permutation
// in lexicographic order changes at least the last two, so planes of a
// longer prefix would never be used again.
REELPACK_INLINE void CombineSharingPrefix(const TrialFrame& frame, const TrialRound& round,
                                          std::span<const int> perm, TrialScratch& scratch) {
  const int words = 2 * frame.geometry.height;
  const int n = static_cast<int>(perm.size());
  const int c = round.window_start;
  PrefixPlanes& prefix = scratch.prefix;
  const std::array<const uint64_t*, kPrefixPlanes> fixed = {
      round.fixed_high_older.data(), round.fixed_low_older.data(), round.fixed_high_shown.data(),
      round.fixed_low_shown.data()};
  auto planes_of_depth = [&](int d) -> std::array<const uint64_t*, kPrefixPlanes> {
    if (d == 0) return fixed;
    const auto& p = prefix.partial[static_cast<size_t>(d - 1)];
    return {p[kHighOlder].data(), p[kLowOlder].data(), p[kHighShown].data(), p[kLowShown].data()};
  };
  if (n == 0) {
    for (int w = 0; w < words; ++w) {
      scratch.agree_older[w] = fixed[kHighOlder][w] & fixed[kLowOlder][w];
      scratch.agree_shown[w] = fixed[kHighShown][w] & fixed[kLowShown][w];
    }
    return;
  }
  const int kept_depth = std::max(0, n - 2);
  int shared = 0;
  const int usable = std::min(prefix.depth, kept_depth);
  while (shared < usable && perm[shared] == prefix.perm[shared]) ++shared;
  for (int d = shared; d < kept_depth; ++d) {
    auto& p = prefix.partial[static_cast<size_t>(d)];
    AddPrefixEntry(frame, c + d, c + perm[d], words, planes_of_depth(d),
                   {p[kHighOlder].data(), p[kLowOlder].data(), p[kHighShown].data(), p[kLowShown].data()});
    prefix.perm[d] = perm[d];
  }
  prefix.depth = kept_depth;
  const auto in = planes_of_depth(kept_depth);
  const int f1 = c + kept_depth, r1 = c + perm[kept_depth];
  if (n == 1) {
    AddLastEntry(in[kHighOlder], in[kLowOlder], frame.frame.high[f1].data(), frame.frame.low[f1].data(),
                 frame.older.high[r1].data(), frame.older.low[r1].data(), words, scratch.agree_older.data());
    if (frame.copy_possible) {
      AddLastEntry(in[kHighShown], in[kLowShown], frame.frame.high[f1].data(), frame.frame.low[f1].data(),
                   frame.shown.high[r1].data(), frame.shown.low[r1].data(), words, scratch.agree_shown.data());
    }
    return;
  }
  const int f2 = f1 + 1, r2 = c + perm[kept_depth + 1];
  AddLastTwoEntries(in[kHighOlder], in[kLowOlder], frame.frame.high[f1].data(), frame.frame.low[f1].data(),
                    frame.older.high[r1].data(), frame.older.low[r1].data(), frame.frame.high[f2].data(),
                    frame.frame.low[f2].data(), frame.older.high[r2].data(), frame.older.low[r2].data(), words,
                    scratch.agree_older.data());
  if (frame.copy_possible) {
    AddLastTwoEntries(in[kHighShown], in[kLowShown], frame.frame.high[f1].data(), frame.frame.low[f1].data(),
                      frame.shown.high[r1].data(), frame.shown.low[r1].data(), frame.frame.high[f2].data(),
                      frame.frame.low[f2].data(), frame.shown.high[r2].data(), frame.shown.low[r2].data(), words,
                      scratch.agree_shown.data());
  }
}

// The encoder scans the window as one run of bytes, and runs of agreeing
// bytes may cross row ends. Its count (literals, plus 2 per run of 3 or more,
// per row start address and per forced address) is the sum of
//   RowTokens of every row on its own (literals plus 2 per run of 3 or more), and
//   for every two rows one above the other, what joining them changes:
//   - at the upper row's end: a run of 3 that starts in its last two bytes and
//     goes on into the lower row covers them (EndJoin);
//   - at the lower row's start: bytes 0 and 1 covered by that run, no new run
//     at byte 0 when the upper row's last byte was skipped, and (rows narrower
//     than the screen) the address command a row start needs when neither
//     is skipped (StartJoin);
//   and the forced address commands of long literal runs (full rows only).
// A join sees only the upper row's last five and the lower row's first five
// agreement bits (rows have at least 8 bytes, so the two ends of a row never
// meet), so it is looked up in a table over those ten bits; bit i is byte
// rb-5+i of the upper row or byte i of the lower one.
constexpr int kJoins = 1 << (2 * kEdgeBits);

constexpr int Bit(uint32_t bits, int i) { return static_cast<int>((bits >> i) & 1); }

// Which of the upper row's last two bytes start a run of 3 into the lower row
// (bit 0: byte rb-2, bit 1: byte rb-1): the index of end_cover / start_cover.
constexpr int Crossing(uint32_t upper_tail, uint32_t lower_head) {
  const int from_second = Bit(upper_tail, 3) & Bit(upper_tail, 4) & Bit(lower_head, 0);
  const int from_last = Bit(upper_tail, 4) & Bit(lower_head, 0) & Bit(lower_head, 1);
  return from_second | (from_last << 1);
}

// The within-row cover of runs of 3 at bytes rb-3, rb-2, rb-1 (bits 0..2) from the tail.
constexpr uint32_t TailCover(uint32_t tail) {
  const int t5 = Bit(tail, 0) & Bit(tail, 1) & Bit(tail, 2);  // run of 3 from byte rb-5
  const int t4 = Bit(tail, 1) & Bit(tail, 2) & Bit(tail, 3);  // from rb-4
  const int t3 = Bit(tail, 2) & Bit(tail, 3) & Bit(tail, 4);  // from rb-3
  return static_cast<uint32_t>((t5 | t4 | t3) | ((t4 | t3) << 1) | (t3 << 2));
}

// The within-row cover at bytes 0, 1, 2 (bits 0..2) from the head.
constexpr uint32_t HeadCover(uint32_t head) {
  const int t0 = Bit(head, 0) & Bit(head, 1) & Bit(head, 2);
  const int t1 = Bit(head, 1) & Bit(head, 2) & Bit(head, 3);
  const int t2 = Bit(head, 2) & Bit(head, 3) & Bit(head, 4);
  return static_cast<uint32_t>(t0 | ((t0 | t1) << 1) | ((t0 | t1 | t2) << 2));
}

constexpr int Pop3(uint32_t x) { return Bit(x, 0) + Bit(x, 1) + Bit(x, 2); }

// The row's last byte is skipped once the lower row is joined.
constexpr int LastCovered(uint32_t upper_tail, uint32_t lower_head) {
  return Bit(TailCover(upper_tail), 2) | (Crossing(upper_tail, lower_head) != 0 ? 1 : 0);
}

// What joining the lower row changes at the upper row's end: bytes rb-2 and
// rb-1 covered by the crossing run (fewer literals) and the run starts there.
constexpr int EndJoin(uint32_t upper_tail, uint32_t lower_head) {
  const uint32_t alone = TailCover(upper_tail);  // bytes rb-3, rb-2, rb-1
  const int crossing = Crossing(upper_tail, lower_head);
  const uint32_t added = crossing == 0 ? 0u : crossing == 2 ? 4u : 6u;  // end_cover: rb-1, or rb-2 and rb-1
  const uint32_t joined = alone | added;
  // Runs starting at bytes rb-2 and rb-1; byte rb-3 is the same in both.
  auto starts = [](uint32_t cover) {
    return (Bit(cover, 1) & (1 - Bit(cover, 0))) + (Bit(cover, 2) & (1 - Bit(cover, 1)));
  };
  return -(Pop3(joined) - Pop3(alone)) + kAddressCommandCost * (starts(joined) - starts(alone));
}

// What joining the upper row changes at the lower row's start: bytes 0 and 1
// covered by a run from the upper row, no new run at byte 0 when the upper
// row's last byte was skipped, and (rows narrower than the screen) the
// address command a row start needs when neither is skipped.
constexpr int StartJoin(uint32_t upper_tail, uint32_t lower_head, bool row_starts) {
  const uint32_t alone = HeadCover(lower_head);  // bytes 0, 1, 2
  const int crossing = Crossing(upper_tail, lower_head);
  const uint32_t carried = crossing == 0 ? 0u : crossing == 1 ? 1u : 3u;  // start_cover
  const uint32_t joined = alone | carried;
  const int previous_last = LastCovered(upper_tail, lower_head);
  // Runs starting at bytes 0, 1 and 2; `before`: the byte before byte 0 was skipped.
  auto starts = [](uint32_t cover, int before) {
    return (Bit(cover, 0) & (1 - before)) + (Bit(cover, 1) & (1 - Bit(cover, 0))) +
           (Bit(cover, 2) & (1 - Bit(cover, 1)));
  };
  int change = -(Pop3(joined) - Pop3(alone)) + kAddressCommandCost * (starts(joined, previous_last) - starts(alone, 0));
  if (row_starts && Bit(joined, 0) == 0 && previous_last == 0) change += kAddressCommandCost;
  return change;
}

// What joining two rows changes in all: EndJoin + StartJoin.
struct JoinTables {
  std::array<int8_t, kJoins> row_starts{}, full_rows{};
};

constexpr uint32_t JoinKey(uint32_t upper_tail, uint32_t lower_head) { return upper_tail | (lower_head << kEdgeBits); }

constexpr JoinTables MakeJoinTables() {
  JoinTables tables;
  for (uint32_t tail = 0; tail <= kEdgeMask; ++tail) {
    for (uint32_t head = 0; head <= kEdgeMask; ++head) {
      tables.row_starts[JoinKey(tail, head)] = static_cast<int8_t>(EndJoin(tail, head) + StartJoin(tail, head, true));
      tables.full_rows[JoinKey(tail, head)] = static_cast<int8_t>(EndJoin(tail, head) + StartJoin(tail, head, false));
    }
  }
  return tables;
}
constexpr JoinTables kJoinTables = MakeJoinTables();

// The most a join takes off (it is negative): a run going on into the next
// row covers bytes that would be literals and needs no command of its own.
constexpr int LeastJoin() {
  int least = 0;
  for (int8_t v : kJoinTables.row_starts) least = v < least ? v : least;
  for (int8_t v : kJoinTables.full_rows) least = v < least ? v : least;
  return least;
}
constexpr int kLeastJoin = LeastJoin();

REELPACK_INLINE int RowSummaryTokens(RowSummary s) { return static_cast<int>(s >> kRowSummaryTokensShift); }
REELPACK_INLINE uint32_t RowSummaryHead(RowSummary s) { return static_cast<uint32_t>(s) & kEdgeMask; }
REELPACK_INLINE uint32_t RowSummaryTail(RowSummary s) { return (static_cast<uint32_t>(s) >> kEdgeBits) & kEdgeMask; }

REELPACK_INLINE void SummariseRowsInline(const BitPlane& agree, int height, int rb, RowSummary* out) {
  for (int r = 0; r < height; ++r) {
    const Row a = LoadRow(agree, r);
    const auto head = static_cast<uint32_t>(a) & kEdgeMask;
    const auto tail = static_cast<uint32_t>(a >> (rb - kEdgeBits)) & kEdgeMask;
    out[r] = head | (tail << kEdgeBits) | (static_cast<RowSummary>(RowTokens(a, rb)) << kRowSummaryTokensShift);
  }
}

#if REELPACK_HAS_WIDE_ROWS
const bool processor_has_wide_rows = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

REELPACK_INLINE void SummariseRows(const BitPlane& agree, int height, int rb, RowSummary* out) {
#if REELPACK_HAS_WIDE_ROWS
  if (processor_has_wide_rows) {
    SummariseRowsAvx2(agree, height, rb, out);
    return;
  }
#endif
  SummariseRowsInline(agree, height, rb, out);
}

// Fewest rows without any skip between two skips (or a window end) that can
// make a forced address command in full screen rows: fewer leave the literal
// run, at most 127 bytes on either side plus 128 a row, short of the first one.
constexpr int kRowsBeforeForced =
    (kBlocksBeforeForced * format::kScreenLineBytes - 2 * (format::kScreenLineBytes - 1)) / format::kScreenLineBytes;

// Row r's whole cover in the scan: its own runs, bytes 0 and 1 when a run
// comes in from the row before, its last bytes when a run goes on into the next.
Row ScanCover(const BitPlane& agree, int r, int rb, int crossing_in, int crossing_out) {
  const Row a = LoadRow(agree, r);
  const Row t = a & (a >> 1) & (a >> 2);
  Row cover = t | (t << 1) | (t << 2);
  if (crossing_in != 0) cover |= crossing_in == 1 ? Row{1} : Row{3};
  const Row last = Row{1} << (rb - 1), second_last = Row{1} << (rb - 2);
  if (crossing_out != 0) cover |= crossing_out == 2 ? last : (second_last | last);
  return cover;
}

// Forced address commands of a scan over full screen rows: a literal run
// reaches the first one only across kRowsBeforeForced rows without a skip, so
// only the ends of such stretches are looked at closely.
REELPACK_INLINE int32_t ForcedCommandsOfFullRows(const TrialScratch& scratch, int height, int split) {
  constexpr int rb = format::kScreenLineBytes;
  auto summary = [&](int r) { return r >= split ? scratch.shown_rows[r] : scratch.older_rows[r]; };
  auto plane_of = [&](int r) -> const BitPlane& { return r >= split ? scratch.agree_shown : scratch.agree_older; };
  auto crossing_into = [&](int r) {
    return r > 0 ? Crossing(RowSummaryTail(summary(r - 1)), RowSummaryHead(summary(r))) : 0;
  };
  auto crossing_out_of = [&](int r) {
    return r + 1 < height ? Crossing(RowSummaryTail(summary(r)), RowSummaryHead(summary(r + 1))) : 0;
  };
  auto cover = [&](int r) { return ScanCover(plane_of(r), r, rb, crossing_into(r), crossing_out_of(r)); };
  int rows_alone_without_run = 0;
  for (int r = 0; r < height; ++r) rows_alone_without_run += RowSummaryTokens(summary(r)) == rb ? 1 : 0;
  if (rows_alone_without_run < kRowsBeforeForced) return 0;
  int32_t commands = 0;
  int last_skipping_row = -1;  // the last row with a skip, and the rows after it without one
  int rows_without_skip = 0;
  auto literals_before = [&](int r) {  // since the last skip, up to row r's first skip (or the window's end)
    int64_t literals = int64_t{rb} * rows_without_skip;
    if (last_skipping_row >= 0) literals += LeadingZeros(cover(last_skipping_row));
    if (r < height) literals += TrailingZeros(cover(r));
    return literals;
  };
  for (int r = 0; r < height; ++r) {
    // A row's own count is rb only when it has no run of 3.
    if (RowSummaryTokens(summary(r)) == rb && crossing_into(r) == 0 && crossing_out_of(r) == 0) {
      ++rows_without_skip;
      continue;
    }
    if (rows_without_skip >= kRowsBeforeForced) commands += ForcedCommands(literals_before(r));
    last_skipping_row = r;
    rows_without_skip = 0;
  }
  if (rows_without_skip >= kRowsBeforeForced) commands += ForcedCommands(literals_before(height));
  return commands;
}

// The record's cost from the trial's agreement planes (agree_shown only when a
// copy is possible): the copy split, then every row's count on its own and
// the joins between rows, and forced address commands.
REELPACK_INLINE int32_t CostFromAgreement(const TrialFrame& frame, int32_t limit, TrialScratch& scratch) {
  const format::WindowGeometry& g = frame.geometry;
  const int height = g.height;
  const int rb = g.row_bytes;
  const RowSummary* older = scratch.older_rows.data();
  const RowSummary* shown = scratch.shown_rows.data();
  SummariseRows(scratch.agree_older, height, rb, scratch.older_rows.data());
  int split = height;  // first row taken from the shown window
  if (frame.copy_possible) {
    SummariseRows(scratch.agree_shown, height, rb, scratch.shown_rows.data());
    for (int r = 0; r < height; ++r) {
      scratch.older_costs[r] = kRowCostFactor * (RowSummaryTokens(older[r]) - kOlderRowCostBias);
      scratch.shown_costs[r] = kRowCostFactor * (RowSummaryTokens(shown[r]) - kShownRowCostBias);
    }
    split = FindCopySplitRow(std::span(scratch.older_costs).first(height),
                             std::span(scratch.shown_costs).first(height), frame.copy_row_cost);
  }
  int32_t tokens = split != height ? kBlockCopyCost : 0;
  for (int r = 0; r < split; ++r) tokens += RowSummaryTokens(older[r]);
  for (int r = split; r < height; ++r) tokens += RowSummaryTokens(shown[r]);
  // Joins and forced commands change that by at least kLeastJoin per row
  // pair: a trial that cannot get below the limit even so is lost as it is.
  const int32_t least = tokens + kLeastJoin * (height - 1);
  if (least >= limit) return least;

  auto summary = [&](int r) { return r >= split ? shown[r] : older[r]; };
  const bool full_rows = rb == format::kScreenLineBytes;
  const auto& joins = full_rows ? kJoinTables.full_rows : kJoinTables.row_starts;
  int32_t cost = tokens;
  for (int r = 1; r < height; ++r) cost += joins[JoinKey(RowSummaryTail(summary(r - 1)), RowSummaryHead(summary(r)))];
  if (full_rows) cost += kAddressCommandCost * ForcedCommandsOfFullRows(scratch, height, split);
  return cost;
}

}  // namespace

void SummariseRowsPlain(const BitPlane& agree, int height, int row_bytes, std::span<RowSummary, format::kScreenHeight> out) {
  if (height < 1 || height > format::kScreenHeight || row_bytes < 8 || row_bytes > format::kScreenLineBytes) return;
  SummariseRowsInline(agree, height, row_bytes, out.data());
}

bool SummariseRowsWide(const BitPlane& agree, int height, int row_bytes, std::span<RowSummary, format::kScreenHeight> out) {
#if REELPACK_HAS_WIDE_ROWS
  if (!processor_has_wide_rows) return false;
  if (height < 1 || height > format::kScreenHeight || row_bytes < 8 || row_bytes > format::kScreenLineBytes) return true;
  SummariseRowsAvx2(agree, height, row_bytes, out.data());
  return true;
#else
  (void)agree, (void)height, (void)row_bytes, (void)out;
  return false;
#endif
}

REELPACK_WIDE_CLONES
int32_t TrialCost(const TrialFrame& frame, const TrialRound& round, std::span<const int> perm, int32_t limit,
                  TrialScratch& scratch) {
  const int words = 2 * frame.geometry.height;
  Agreement(round.fixed_high_older, round.fixed_low_older, frame.frame, frame.older, round, perm, words, scratch,
            scratch.agree_older);
  if (frame.copy_possible) {
    Agreement(round.fixed_high_shown, round.fixed_low_shown, frame.frame, frame.shown, round, perm, words,
              scratch, scratch.agree_shown);
  }
  return CostFromAgreement(frame, limit, scratch);
}

REELPACK_WIDE_CLONES
int32_t TrialCostSharingPrefix(const TrialFrame& frame, const TrialRound& round, std::span<const int> perm,
                               int32_t limit, TrialScratch& scratch) {
  if (perm.size() > static_cast<size_t>(kMaxTrialLevel)) return TrialCost(frame, round, perm, limit, scratch);
  CombineSharingPrefix(frame, round, perm, scratch);
  return CostFromAgreement(frame, limit, scratch);
}

void ApplyRoundChoice(TrialFrame& frame, const TrialRound& round, std::span<const int> perm) {
  const int words = 2 * frame.geometry.height;
  const int c = round.window_start;
  const int n = static_cast<int>(perm.size());
  for (auto* planes : {&frame.frame.high, &frame.frame.low}) {
    std::array<BitPlane, format::kPaletteEntries> moved;
    for (int i = 0; i < n; ++i) moved[i] = (*planes)[c + i];
    for (int i = 0; i < n; ++i) (*planes)[c + perm[i]] = moved[i];
  }
  // The planes now stand at their new values: the matches of the window are
  // frame[v] & reference[v] for v in the window, added to the fixed ones.
  auto refresh = [&](const BitPlane& fixed, const std::array<BitPlane, format::kPaletteEntries>& planes,
                     const std::array<BitPlane, format::kPaletteEntries>& reference, BitPlane& out) {
    for (int w = 0; w < words; ++w) out[w] = fixed[w];
    for (int i = 0; i < n; ++i) {
      for (int w = 0; w < words; ++w) out[w] |= planes[c + i][w] & reference[c + i][w];
    }
  };
  refresh(round.fixed_high_older, frame.frame.high, frame.older.high, frame.high_older);
  refresh(round.fixed_low_older, frame.frame.low, frame.older.low, frame.low_older);
  refresh(round.fixed_high_shown, frame.frame.high, frame.shown.high, frame.high_shown);
  refresh(round.fixed_low_shown, frame.frame.low, frame.shown.low, frame.low_shown);
}

}  // namespace reelpack
