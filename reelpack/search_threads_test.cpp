// Threads of the palette order search: how many the processors allow, how
// many a search starts, and that any number of them gives the same frame and
// the same progress checks.
#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <array>
#include <random>
#include <thread>
#include <vector>

#include "reelpack/movie_builder.h"
#include "reelpack/palette_order.h"
#include "reelpack/search_workspace.h"
#include "reelpack/test_frames.h"

namespace reelpack {
namespace {

using Bytes = std::vector<uint8_t>;

// Restores the automatic thread count when a test has set one.
struct AutomaticThreadsAfterwards {
  ~AutomaticThreadsAfterwards() { SetSearchThreads(0); }
};

#if defined(__linux__)
// Runs `body` on a thread of its own whose affinity mask holds the first
// `processors` processors of this process's mask; false when the mask has
// fewer.
template <typename Body>
bool OnProcessors(int processors, Body body) {
  cpu_set_t all;
  CPU_ZERO(&all);
  if (sched_getaffinity(0, sizeof(all), &all) != 0 || CPU_COUNT(&all) < processors) return false;
  std::thread runner([&] {
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu) {
      if (CPU_ISSET(cpu, &all)) {
        CPU_SET(cpu, &some);
        ++taken;
      }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof(some), &some), 0);
    body();
  });
  runner.join();
  return true;
}

TEST(SearchThreads, FollowTheProcessorsTheProcessMayRunOn) {
  AutomaticThreadsAfterwards restore;
  SetSearchThreads(0);
  // One processor: no helper at all, for a search and for a movie build.
  ASSERT_TRUE(OnProcessors(1, [] {
    EXPECT_EQ(UsableProcessors(), 1);
    EXPECT_EQ(SearchThreads(), 1);
    PaletteSearch search;
    EXPECT_EQ(SearchWorkspaceThreads(*search.work), 1);
    MovieBuild build;
    EXPECT_EQ(SearchWorkspaceThreads(*build.search.work), 1);
  }));
  const bool two = OnProcessors(2, [] {
    EXPECT_EQ(UsableProcessors(), 2);
    EXPECT_EQ(SearchThreads(), 2);
    PaletteSearch search;
    EXPECT_EQ(SearchWorkspaceThreads(*search.work), 2);
  });
  if (!two) GTEST_SKIP() << "this process may run on one processor only";
}
#endif

TEST(SearchThreads, ASetCountIsKeptWithinItsRange) {
  AutomaticThreadsAfterwards restore;
  struct Case {
    int set, expected;
  };
  for (Case c : {Case{1, 1}, Case{3, 3}, Case{kMaxSearchThreads, kMaxSearchThreads},
                 Case{kMaxSearchThreads + 1, kMaxSearchThreads}}) {
    SetSearchThreads(c.set);
    EXPECT_EQ(SearchThreads(), c.expected) << c.set;
  }
  SetSearchThreads(3);
  PaletteSearch search;
  EXPECT_EQ(SearchWorkspaceThreads(*search.work), 3);
  SetSearchThreads(0);
  EXPECT_EQ(SearchThreads(), std::min(UsableProcessors(), kAutoSearchThreads));
  for (int asked : {0, -5, 1000}) {
    SearchWorkspace work(asked);
    EXPECT_EQ(SearchWorkspaceThreads(work), std::clamp(asked, 1, kMaxSearchThreads)) << asked;
  }
}

// Level 6 at 184 × 40: 720 trials a round, in batches of 256 large enough to
// be shared by every helper.
TEST(SearchThreads, AnyNumberGivesTheSameFrameAndChecksOncePerBatch) {
  format::WindowGeometry g = format::MakeWindowGeometry(184, 40);
  std::mt19937 rng(21);
  const Bytes older = testing::RandomWindow(g, rng, 10);
  const Bytes shown = testing::Changed(older, rng, 10, 10);
  // Renumbered colours for the search to put back: 1 and 2, 4 and 6 swapped.
  const PixelByteMap swap = MakePixelByteMap({0, 2, 1, 3, 6, 5, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  Bytes frame = testing::Changed(shown, rng, 10, 10);
  for (auto& byte : frame) byte = swap[byte];
  const int level = 6;
  Bytes first_file;
  std::vector<std::pair<int, int64_t>> first_checks;
  for (int threads : {1, 2, 3, 4}) {
    Bytes file = testing::MakeS05(g, frame), window(static_cast<size_t>(format::kScreenPixelBytes));
    std::vector<std::pair<int, int64_t>> checks;
    PaletteSearch search(threads);
    ASSERT_EQ(SearchWorkspaceThreads(*search.work), threads);
    ASSERT_TRUE(OrderPalette(search, g, file, shown.data(), older.data(), level, window.data(),
                             [&](int round, int64_t permutation) {
                               checks.emplace_back(round, permutation);
                               return true;
                             }));
    if (threads == 1) {
      first_file = file;
      first_checks = checks;
      continue;
    }
    EXPECT_EQ(file, first_file) << threads << " threads";
    EXPECT_EQ(checks, first_checks) << threads << " threads";
  }
  EXPECT_NE(first_file, testing::MakeS05(g, frame)) << "the search kept the frame: nothing compared";
  // Three checks a round, after trials 256, 512 and all 720.
  ASSERT_GE(first_checks.size(), 3u);
  EXPECT_EQ(first_checks.size() % 3, 0u);
  for (size_t i = 0; i < first_checks.size(); ++i) {
    EXPECT_EQ(first_checks[i], (std::pair<int, int64_t>{static_cast<int>(i / 3), std::array{255, 511, 719}[i % 3]}));
  }
}

// A cancel is seen at the end of the batch under way, with helpers busy.
TEST(SearchThreads, AStopEndsTheSearchAtTheNextCheck) {
  format::WindowGeometry g = format::MakeWindowGeometry(184, 40);
  std::mt19937 rng(22);
  const Bytes older = testing::RandomWindow(g, rng, 10);
  const Bytes frame = testing::Changed(older, rng, 10, 10);
  for (int threads : {1, 3}) {
    Bytes file = testing::MakeS05(g, frame), window(static_cast<size_t>(format::kScreenPixelBytes));
    PaletteSearch search(threads);
    std::vector<std::pair<int, int64_t>> checks;
    EXPECT_FALSE(OrderPalette(search, g, file, older.data(), older.data(), 7, window.data(),
                              [&](int round, int64_t permutation) {
                                checks.emplace_back(round, permutation);
                                return checks.size() < 5;
                              }));
    EXPECT_EQ(checks.back(), (std::pair<int, int64_t>{0, 5 * 256 - 1})) << threads << " threads";
    // The search can be used again: a whole level 2 search after the stop.
    EXPECT_TRUE(OrderPalette(search, g, file, older.data(), older.data(), 2, window.data(),
                             [](int, int64_t) { return true; }));
  }
}

}  // namespace
}  // namespace reelpack
