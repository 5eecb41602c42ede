#include "reelpack/palette_order.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <numeric>

#include "reelpack/search_workspace.h"

namespace reelpack {

int64_t PermutationCount(int level) {
  int64_t count = 1;
  for (int i = 2; i <= level; ++i) count *= i;
  return count;
}

int RoundCount(int level) { return level == 1 ? 1 : kSearchRounds; }

int WindowPositionCount(int level) { return format::kPaletteEntries - level; }

int RoundWindowStart(int round, int level) { return round % WindowPositionCount(level) + 1; }

void NthPermutation(int64_t g, std::span<int> perm) {
  const int n = static_cast<int>(perm.size());
  std::array<int, format::kPaletteEntries> unused{};
  std::iota(unused.begin(), unused.begin() + n, 0);
  int left = n;
  for (int i = 0; i < n; ++i) {
    int64_t digit = (g / PermutationCount(n - 1 - i)) % (n - i);
    perm[i] = unused[digit];
    std::copy(unused.begin() + digit + 1, unused.begin() + left, unused.begin() + digit);
    --left;
  }
}

PaletteMap RoundPaletteMap(int window_start, std::span<const int> perm) {
  PaletteMap map;
  std::iota(map.begin(), map.end(), uint8_t{0});
  // A window that does not fit in the palette changes nothing.
  if (window_start < 0 || static_cast<size_t>(window_start) + perm.size() > map.size()) return map;
  for (size_t i = 0; i < perm.size(); ++i) {
    map[window_start + i] = static_cast<uint8_t>(window_start + perm[i]);
  }
  return map;
}

PixelByteMap MakePixelByteMap(const PaletteMap& map) {
  PixelByteMap bytes;
  for (int v = 0; v < 256; ++v) bytes[v] = static_cast<uint8_t>(map[v >> 4] * 16 + map[v & 0x0F]);
  return bytes;
}

void ApplyPaletteMap(const format::WindowGeometry& g, const PaletteMap& map, std::span<uint8_t> frame_file) {
  if (frame_file.size() < static_cast<size_t>(format::kS05FileSize)) return;
  uint8_t* palette = frame_file.data() + format::kS05PaletteOffset;
  std::array<uint8_t, format::kPaletteBytes> moved;
  for (int k = 0; k < format::kPaletteEntries; ++k) {
    moved[2 * map[k]] = palette[2 * k];
    moved[2 * map[k] + 1] = palette[2 * k + 1];
  }
  std::memcpy(palette, moved.data(), format::kPaletteBytes);
  PixelByteMap bytes = MakePixelByteMap(map);
  for (int r = 0; r < g.height; ++r) {
    uint8_t* row = frame_file.data() + format::kS05PixelOffset + r * format::kScreenLineBytes;
    for (int b = 0; b < g.row_bytes; ++b) row[b] = bytes[row[b]];
  }
}

void CopyFrameWindow(const format::WindowGeometry& g, std::span<const uint8_t> frame_file, uint8_t* window) {
  if (frame_file.size() < static_cast<size_t>(format::kS05FileSize)) return;
  for (int r = 0; r < g.height; ++r) {
    std::memcpy(window + r * g.row_bytes, frame_file.data() + format::kS05PixelOffset + r * format::kScreenLineBytes,
                static_cast<size_t>(g.row_bytes));
  }
}

PaletteSearch::PaletteSearch(int threads) : work(std::make_unique<SearchWorkspace>(threads)) {}
PaletteSearch::~PaletteSearch() = default;

// When the search may end before its last round.
//
// A round's choice depends on nothing but the frame as it stands and the
// round's window start C:
//  - each trial is the frame with the indices C .. C+N-1 renumbered, and its
//    cost is the encoder's cost of that window against the shown and older
//    windows, which stay the same for the whole search (the palette only
//    follows the pixels and costs nothing);
//  - every round starts without a best (INT32_MAX): no cost or limit is carried
//    from one round to the next. Inside a round the limits only cut trials
//    that cannot win, and the choice is the lowest permutation number among
//    the lowest costs however the trials fall into batches and threads;
//  - the planes a thread keeps for the prefix its trials share are made
//    afresh at the start of every batch, so they carry nothing either;
//  - the round number enters only through C = r mod P + 1, P = 16 - N.
// The identity is permutation 0 and is tried first; another permutation is
// taken only when strictly cheaper. So a round that keeps the identity leaves
// frame and palette exactly as they were.
//
// Call a window position settled when a round there, on the frame as it now
// stands, would keep the identity.
//  (a) A round that keeps the identity at C settles C and changes nothing, so
//      what was settled stays settled.
//  (b) A round that takes pi at C changes the frame F into F' = pi(F). A round
//      at C on F' tries sigma(F') = (sigma o pi)(F) for every sigma: the same
//      frames as the round on F, so the same costs, and the lowest of them is
//      that of pi(F) = F' itself. The identity, tried first, is among the
//      cheapest and is kept: C is settled on F'. The other positions may not be.
// Rounds visit the positions one after another, cyclically. Count 0 at the
// start, 1 after a change, one more after each round that keeps the identity:
// the count is the number of positions visited since the last change
// (including its own) or since the start, all different while fewer than P,
// and all settled by (a) and (b). When it reaches P every position is
// settled; by (a), every later round keeps the identity and leaves them
// settled, so the rounds up to RoundCount(level) change nothing and ending
// here leaves the same bytes.
bool OrderPalette(PaletteSearch& search, const format::WindowGeometry& g, std::span<uint8_t> frame_file,
                  const uint8_t* shown, const uint8_t* older, int level, uint8_t* current,
                  const SearchCheck& check) {
  if (frame_file.size() < static_cast<size_t>(format::kS05FileSize)) return true;
  assert(level == UsableLevel(level));
  SearchWorkspace& work = *search.work;
  work.share_prefixes = search.options.share_prefixes;
  CopyFrameWindow(g, frame_file, current);
  PrepareTrialFrame(g, current, shown, older, work.frame);
  const int64_t count = PermutationCount(level);
  const int positions = WindowPositionCount(level);
  int settled = 0;  // window positions known to keep the frame as it stands
  std::array<int, kMaxLevel> perm{};
  for (int r = 0; r < RoundCount(level); ++r) {
    if (search.options.stop_at_fixed_point && settled >= positions) break;
    const int c = RoundWindowStart(r, level);
    PrepareTrialRound(work.frame, c, level, work.round);
    RoundBest best;
    for (int64_t first = 0; first < count; first += kTrialBatch) {
      int64_t end = std::min(count, first + kTrialBatch);
      best = EvaluateTrials(work, first, end, best);
      if (!check(r, end - 1)) return false;
    }
    if (best.permutation == 0) {  // the identity: nothing moves
      ++settled;
      continue;
    }
    settled = 1;
    auto chosen = std::span(perm).first(level);
    NthPermutation(best.permutation, chosen);
    ApplyRoundChoice(work.frame, work.round, chosen);
    ApplyPaletteMap(g, RoundPaletteMap(c, chosen), frame_file);
  }
  CopyFrameWindow(g, frame_file, current);
  return true;
}

}  // namespace reelpack
