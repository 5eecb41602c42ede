// The palette order search: renumbers a frame's palette entries (moving each
// pixel's index with its colour) so that its window agrees with the reference
// windows in more places and its record becomes cheaper.
//
// Round r tries every order of the N indices C .. C+N-1 (C = r mod (16 - N) + 1;
// index 0 never moves) in lexicographic order, keeps the cheapest (the earlier
// one on equal cost) and applies it to the frame before the next round. Once
// every window position is known to keep the frame as it is, the rounds left
// would keep it too, and the search ends there (proof in palette_order.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "format/movie.h"

namespace reelpack {

inline constexpr int kMaxLevel = 10;

// The level a build runs at: any number outside 0..kMaxLevel is taken as 0
// (the list of levels holds no other item). The build checks it once, when
// it starts; everything below relies on 0..kMaxLevel.
constexpr int UsableLevel(int level) { return level >= 0 && level <= kMaxLevel ? level : 0; }
inline constexpr int kSearchRounds = 200;

using PaletteMap = std::array<uint8_t, format::kPaletteEntries>;  // old index -> new index
using PixelByteMap = std::array<uint8_t, 256>;            // pixel byte -> pixel byte

// N! for the level (1 for levels 0 and 1).
int64_t PermutationCount(int level);
// 1 for level 1, else 200 (level 0 makes 200 identity rounds).
int RoundCount(int level);
// First index C of the window of indices that round r reorders.
int RoundWindowStart(int round, int level);
// Number of different window starts the rounds go through: 16 - N.
int WindowPositionCount(int level);
// The g-th permutation of 0 .. perm.size()-1 in lexicographic order.
void NthPermutation(int64_t g, std::span<int> perm);
// Identity except C+i -> C+perm[i]; the identity when the window C .. C+n-1
// does not fit in the palette.
PaletteMap RoundPaletteMap(int window_start, std::span<const int> perm);
PixelByteMap MakePixelByteMap(const PaletteMap& map);

// Moves palette entry k of the S05 image to map[k] and passes its window pixels
// through the byte map. frame_file holds at least format::kS05FileSize bytes.
void ApplyPaletteMap(const format::WindowGeometry& g, const PaletteMap& map, std::span<uint8_t> frame_file);
// Copies the window of the S05 image row after row into window.
void CopyFrameWindow(const format::WindowGeometry& g, std::span<const uint8_t> frame_file, uint8_t* window);

// Called after every batch of trials (kTrialBatch, or the rest of the round)
// with its round and the number of its last permutation; false stops the search.
using SearchCheck = std::function<bool(int round, int64_t permutation)>;

// Threads a search uses when none is named: the count set by SetSearchThreads
// (the command line's --threads), else the processors this process may run
// on, at most kAutoSearchThreads.
inline constexpr int kAutoSearchThreads = 2;
inline constexpr int kMaxSearchThreads = 64;
int SearchThreads();
// 0 returns to the automatic count; other values are kept within 1 .. kMaxSearchThreads.
void SetSearchThreads(int threads);

// How the search goes; the defaults are the run's. The other settings give
// the same bytes more slowly and are there for the tests and the benchmark.
struct SearchOptions {
  bool stop_at_fixed_point = true;  // false: all RoundCount(level) rounds
  bool share_prefixes = true;       // false: every trial combines all its planes afresh
};

struct SearchWorkspace;  // bit planes and helper threads, reused frame after frame
struct PaletteSearch {
  explicit PaletteSearch(int threads = SearchThreads());
  ~PaletteSearch();
  PaletteSearch(const PaletteSearch&) = delete;
  PaletteSearch& operator=(const PaletteSearch&) = delete;
  std::unique_ptr<SearchWorkspace> work;
  SearchOptions options;
};

// Reorders the frame (palette and window pixels, in frame_file) for the level
// (a UsableLevel) and leaves its window in current. Returns false when check said stop.
bool OrderPalette(PaletteSearch& search, const format::WindowGeometry& g, std::span<uint8_t> frame_file,
                  const uint8_t* shown, const uint8_t* older, int level, uint8_t* current,
                  const SearchCheck& check);

}  // namespace reelpack
