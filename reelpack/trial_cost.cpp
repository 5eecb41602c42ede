#include "reelpack/trial_cost.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "reelpack/frame_encoder.h"

namespace reelpack {
namespace {

using Row = unsigned __int128;

// The trial's bit counting and plane loops gain much from the population
// count instruction and wide vectors; other processors take the plain build.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define REELPACK_WIDE_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#define REELPACK_INLINE inline __attribute__((always_inline))
#else
#define REELPACK_WIDE_CLONES
#define REELPACK_INLINE inline
#endif

constexpr int kBlocksBeforeForced = kForcedAddressAfter / kLiteralBlockMax + 1;  // 126th full block on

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
  int64_t blocks = literals / kLiteralBlockMax;
  return blocks >= kBlocksBeforeForced ? static_cast<int32_t>(blocks - kBlocksBeforeForced + 1) : 0;
}

// out = (fixed | OR over i of frame_planes[C+i] & reference[C+perm[i]]), for one nibble.
REELPACK_INLINE void CombinePlanes(const BitPlane& fixed, const std::array<BitPlane, kPaletteEntries>& frame_planes,
                   const std::array<BitPlane, kPaletteEntries>& reference, int window_start,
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

void MatchPlanes(const std::array<BitPlane, kPaletteEntries>& a, const std::array<BitPlane, kPaletteEntries>& b,
                 int words, BitPlane& out) {
  std::fill_n(out.begin(), words, uint64_t{0});
  for (int v = 0; v < kPaletteEntries; ++v) {
    for (int w = 0; w < words; ++w) out[w] |= a[v][w] & b[v][w];
  }
}

}  // namespace

void BuildNibblePlanes(const WindowGeometry& g, const uint8_t* window, NibblePlanes& planes) {
  const int words = 2 * g.height;
  for (int v = 0; v < kPaletteEntries; ++v) {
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

void PrepareTrialFrame(const WindowGeometry& g, const uint8_t* window, const uint8_t* shown,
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

// The last entry added to the planes of the others, high and low nibble
// agreeing: out = (in_h | fh & rh) & (in_l | fl & rl).
REELPACK_INLINE void AddLastEntry(const uint64_t* __restrict in_h, const uint64_t* __restrict in_l,
                                  const uint64_t* __restrict fh, const uint64_t* __restrict fl,
                                  const uint64_t* __restrict rh, const uint64_t* __restrict rl, int words,
                                  uint64_t* __restrict out) {
  for (int w = 0; w < words; ++w) out[w] = (in_h[w] | (fh[w] & rh[w])) & (in_l[w] | (fl[w] & rl[w]));
}

// agree_older (and agree_shown when a copy is possible) of the permutation,
// from the planes of the longest prefix it shares with the one made before.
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
  int shared = 0;
  const int kept = std::min(prefix.depth, n - 1);
  while (shared < kept && perm[shared] == prefix.perm[shared]) ++shared;
  for (int d = shared; d < n - 1; ++d) {
    auto& p = prefix.partial[static_cast<size_t>(d)];
    AddPrefixEntry(frame, c + d, c + perm[d], words, planes_of_depth(d),
                   {p[kHighOlder].data(), p[kLowOlder].data(), p[kHighShown].data(), p[kLowShown].data()});
    prefix.perm[d] = perm[d];
  }
  prefix.depth = n - 1;
  const auto in = planes_of_depth(n - 1);
  const int last_frame = c + n - 1, last_reference = c + perm[n - 1];
  AddLastEntry(in[kHighOlder], in[kLowOlder], frame.frame.high[last_frame].data(), frame.frame.low[last_frame].data(),
               frame.older.high[last_reference].data(), frame.older.low[last_reference].data(), words,
               scratch.agree_older.data());
  if (frame.copy_possible) {
    AddLastEntry(in[kHighShown], in[kLowShown], frame.frame.high[last_frame].data(),
                 frame.frame.low[last_frame].data(), frame.shown.high[last_reference].data(),
                 frame.shown.low[last_reference].data(), words, scratch.agree_shown.data());
  }
}

// The record's cost from the trial's agreement planes (agree_shown only when a
// copy is possible): the copy split, skips, literals and address commands.
REELPACK_INLINE int32_t CostFromAgreement(const TrialFrame& frame, int32_t limit, TrialScratch& scratch) {
  const WindowGeometry& g = frame.geometry;
  const int height = g.height;
  const int rb = g.row_bytes;
  int split = height;  // first row taken from the shown window
  if (frame.copy_possible) {
    for (int r = 0; r < height; ++r) {
      scratch.older_costs[r] =
          kRowCostFactor * (RowTokens(LoadRow(scratch.agree_older, r), rb) - kOlderRowCostBias);
      scratch.shown_costs[r] =
          kRowCostFactor * (RowTokens(LoadRow(scratch.agree_shown, r), rb) - kShownRowCostBias);
    }
    split = FindCopySplitRow(std::span(scratch.older_costs).first(height),
                             std::span(scratch.shown_costs).first(height), frame.copy_row_cost);
  }
  int32_t cost = split != height ? kBlockCopyCost : 0;
  auto base_row = [&](int r) {
    return r >= split ? LoadRow(scratch.agree_shown, r) : LoadRow(scratch.agree_older, r);
  };

  // Skips are the runs of 3 or more agreeing bytes of the whole window, which
  // may cross row ends; every other byte is a literal.
  // Runs of 3 that start in a row's last two bytes go on into the next row:
  // which of the two bytes start one (bit 0: byte rb-2, bit 1: byte rb-1)
  // picks what they cover at the row's end and at the next row's start.
  const Row last = Row{1} << (rb - 1), second_last = Row{1} << (rb - 2);
  const std::array<Row, 4> end_cover = {0, second_last | last, last, second_last | last};
  const std::array<Row, 4> start_cover = {0, 1, 3, 3};
  const int last_word = (rb - 1) / 64, last_shift = (rb - 1) % 64;
  const int second_word = (rb - 2) / 64, second_shift = (rb - 2) % 64;
  const bool row_starts = rb != kScreenRowBytes;
  Row carried = 0;           // bytes 0 and 1 covered by a run from the row before
  uint64_t prev_last = 0;    // 1 when the last byte of the row before was skipped
  int64_t literal_run = 0;   // literals since the last skip (forced commands, full rows only)
  Row next = base_row(0);
  for (int r = 0; r < height; ++r) {
    Row agree = next;
    next = r + 1 < height ? base_row(r + 1) : Row{0};
    Row pair = agree & (agree >> 1);
    Row t = pair & (agree >> 2);  // runs of 3 within the row: none from byte rb-2 on
    auto next_low = static_cast<uint64_t>(next);
    uint64_t words[2] = {static_cast<uint64_t>(pair), static_cast<uint64_t>(pair >> 64)};
    uint64_t from_second = (words[second_word] >> second_shift) & next_low & 1;
    uint64_t agree_words[2] = {static_cast<uint64_t>(agree), static_cast<uint64_t>(agree >> 64)};
    uint64_t from_last = (agree_words[last_word] >> last_shift) & next_low & (next_low >> 1) & 1;
    unsigned crossing = static_cast<unsigned>(from_second | (from_last << 1));
    Row cover = t | (t << 1) | (t << 2) | end_cover[crossing] | carried;
    Row starts = cover & ~((cover << 1) | prev_last);
    cost += rb - Pop(cover) + kAddressCommandCost * Pop(starts);
    if (row_starts) {
      if (r > 0 && (static_cast<uint64_t>(cover) & 1) == 0 && prev_last == 0) cost += kAddressCommandCost;
    } else if (cover == 0) {
      literal_run += rb;
    } else {
      literal_run += TrailingZeros(cover);
      cost += kAddressCommandCost * ForcedCommands(literal_run);
      literal_run = LeadingZeros(cover);
    }
    carried = start_cover[crossing];
    prev_last = (cover & last) != 0 ? 1 : 0;
    if (cost >= limit) return cost;
  }
  cost += kAddressCommandCost * ForcedCommands(literal_run);
  return cost;
}

}  // namespace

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
    std::array<BitPlane, kPaletteEntries> moved;
    for (int i = 0; i < n; ++i) moved[i] = (*planes)[c + i];
    for (int i = 0; i < n; ++i) (*planes)[c + perm[i]] = moved[i];
  }
  // The planes now stand at their new values: the matches of the window are
  // frame[v] & reference[v] for v in the window, added to the fixed ones.
  auto refresh = [&](const BitPlane& fixed, const std::array<BitPlane, kPaletteEntries>& planes,
                     const std::array<BitPlane, kPaletteEntries>& reference, BitPlane& out) {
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
