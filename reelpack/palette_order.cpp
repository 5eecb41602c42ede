#include "reelpack/palette_order.h"

#include <algorithm>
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

int RoundWindowStart(int round, int level) { return round % (kPaletteEntries - level) + 1; }

void NthPermutation(int64_t g, std::span<int> perm) {
  const int n = static_cast<int>(perm.size());
  std::array<int, kPaletteEntries> unused{};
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

void ApplyPaletteMap(const WindowGeometry& g, const PaletteMap& map, std::span<uint8_t> frame_file) {
  if (frame_file.size() < static_cast<size_t>(kS05MinimumBytes)) return;
  uint8_t* palette = frame_file.data() + kS05PaletteOffset;
  std::array<uint8_t, kPaletteBytes> moved;
  for (int k = 0; k < kPaletteEntries; ++k) {
    moved[2 * map[k]] = palette[2 * k];
    moved[2 * map[k] + 1] = palette[2 * k + 1];
  }
  std::memcpy(palette, moved.data(), kPaletteBytes);
  PixelByteMap bytes = MakePixelByteMap(map);
  for (int r = 0; r < g.height; ++r) {
    uint8_t* row = frame_file.data() + kS05PixelOffset + r * kScreenRowBytes;
    for (int b = 0; b < g.row_bytes; ++b) row[b] = bytes[row[b]];
  }
}

void CopyFrameWindow(const WindowGeometry& g, std::span<const uint8_t> frame_file, uint8_t* window) {
  if (frame_file.size() < static_cast<size_t>(kS05MinimumBytes)) return;
  for (int r = 0; r < g.height; ++r) {
    std::memcpy(window + r * g.row_bytes, frame_file.data() + kS05PixelOffset + r * kScreenRowBytes,
                static_cast<size_t>(g.row_bytes));
  }
}

PaletteSearch::PaletteSearch(int threads) : work(std::make_unique<SearchWorkspace>(threads)) {}
PaletteSearch::~PaletteSearch() = default;

bool OrderPalette(PaletteSearch& search, const WindowGeometry& g, std::span<uint8_t> frame_file,
                  const uint8_t* shown, const uint8_t* older, int level, uint8_t* current,
                  const SearchCheck& check) {
  if (frame_file.size() < static_cast<size_t>(kS05MinimumBytes)) return true;
  if (level < 0 || level > kMaxLevel) level = 0;
  SearchWorkspace& work = *search.work;
  CopyFrameWindow(g, frame_file, current);
  PrepareTrialFrame(g, current, shown, older, work.frame);
  const int64_t count = PermutationCount(level);
  std::array<int, kMaxLevel> perm{};
  for (int r = 0; r < RoundCount(level); ++r) {
    const int c = RoundWindowStart(r, level);
    PrepareTrialRound(work.frame, c, level, work.round);
    RoundBest best;
    for (int64_t first = 0; first < count; first += kTrialBatch) {
      int64_t end = std::min(count, first + kTrialBatch);
      best = EvaluateTrials(work, first, end, best);
      for (int64_t g_number = first; g_number < end; ++g_number) {
        if (!check(r, g_number)) return false;
      }
    }
    if (best.permutation == 0) continue;  // the identity: nothing moves
    auto chosen = std::span(perm).first(level);
    NthPermutation(best.permutation, chosen);
    ApplyRoundChoice(work.frame, work.round, chosen);
    ApplyPaletteMap(g, RoundPaletteMap(c, chosen), frame_file);
  }
  CopyFrameWindow(g, frame_file, current);
  return true;
}

}  // namespace reelpack
