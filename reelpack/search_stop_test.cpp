// The palette order search ending at its fixed point: the frame it leaves,
// and whole movies, against the search making all 200 rounds; the round it
// ends at; at the highest levels, that every window position keeps the frame
// it ends with.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "bench/reelpack/bench_frames.h"
#include "reelpack/reference/plain_movie.h"
#include "reelpack/build_run.h"
#include "reelpack/movie_builder.h"
#include "reelpack/palette_order.h"
#include "reelpack/search_workspace.h"
#include "reelpack/test_frames.h"
#include "shell/fake_port.h"
#include "shell/test_folder.h"
#include "shell/text.h"

namespace reelpack {
namespace {

using Bytes = std::vector<uint8_t>;

struct Scene {
  format::WindowGeometry g;
  Bytes frame, shown, older;
};

// How the frame relates to its references.
enum class Kind {
  kMoving,       // a little changed from shown, which is a little changed from older
  kRenumbered,   // older's pixels with the indices 1..15 shuffled: the search has much to undo
  kRotated,      // older's pixels with index k moved to k+1 (15 to 1): undone against the
                 // order the rounds visit the window positions, so over several cycles
  kBandFromShown,  // the lower rows new in shown, kept by the frame: a copy pays
};

Bytes Mapped(const Bytes& window, const PaletteMap& map) {
  PixelByteMap bytes = MakePixelByteMap(map);
  Bytes out(window.size());
  for (size_t i = 0; i < window.size(); ++i) out[i] = bytes[window[i]];
  return out;
}

// The window with its indices 1..15 renumbered at random (0 stays).
Bytes Renumbered(const Bytes& window, std::mt19937& rng) {
  PaletteMap map;
  std::iota(map.begin(), map.end(), uint8_t{0});
  std::shuffle(map.begin() + 1, map.end(), rng);
  return Mapped(window, map);
}

Bytes Rotated(const Bytes& window) {
  PaletteMap map;
  std::iota(map.begin(), map.end(), uint8_t{0});
  std::rotate(map.begin() + 1, map.end() - 1, map.end());  // k -> k+1, 15 -> 1
  return Mapped(window, map);
}

Scene MakeScene(const format::WindowGeometry& g, Kind kind, uint32_t seed) {
  std::mt19937 rng(seed);
  Scene s{g, {}, {}, {}};
  s.older = testing::RandomWindow(g, rng, format::kPaletteEntries);
  switch (kind) {
    case Kind::kMoving:
      s.shown = testing::Changed(s.older, rng, 15, format::kPaletteEntries);
      s.frame = testing::Changed(s.shown, rng, 15, format::kPaletteEntries);
      break;
    case Kind::kRenumbered:
      s.shown = s.older;
      s.frame = testing::Changed(Renumbered(s.older, rng), rng, 5, format::kPaletteEntries);
      break;
    case Kind::kRotated:
      s.shown = s.older;
      s.frame = Rotated(s.older);
      break;
    case Kind::kBandFromShown: {
      s.shown = s.older;
      const Bytes fresh = testing::RandomWindow(g, rng, format::kPaletteEntries);
      std::copy(fresh.begin() + static_cast<long>(fresh.size() / 3), fresh.end(),
                s.shown.begin() + static_cast<long>(fresh.size() / 3));
      s.frame = Renumbered(testing::Changed(s.shown, rng, 3, format::kPaletteEntries), rng);
      break;
    }
  }
  return s;
}

struct SearchResult {
  Bytes file, window;
  int rounds = 0;                    // rounds the search made
  std::vector<int> changing_rounds;  // rounds whose choice renumbered the frame
};

// The search over the scene's frame, with the palette looked at before each
// round's first check (the frame as the rounds before it left it).
SearchResult Search(const Scene& s, int level, int threads, bool stop_at_fixed_point) {
  SearchResult result;
  result.file = testing::MakeS05(s.g, s.frame);
  result.window.assign(static_cast<size_t>(format::kScreenPixelBytes), 0);
  PaletteSearch search(threads);
  search.options.stop_at_fixed_point = stop_at_fixed_point;
  Bytes palette_before(result.file.begin() + format::kS05PaletteOffset, result.file.begin() + format::kS05PaletteOffset + format::kPaletteBytes);
  const bool done = OrderPalette(search, s.g, result.file, s.shown.data(), s.older.data(), level, result.window.data(),
                                 [&](int round, int64_t) {
                                   if (round + 1 > result.rounds) {
                                     Bytes palette(result.file.begin() + format::kS05PaletteOffset,
                                                   result.file.begin() + format::kS05PaletteOffset + format::kPaletteBytes);
                                     if (palette != palette_before) result.changing_rounds.push_back(round - 1);
                                     palette_before = palette;
                                     result.rounds = round + 1;
                                   }
                                   return true;
                                 });
  EXPECT_TRUE(done);
  Bytes palette(result.file.begin() + format::kS05PaletteOffset, result.file.begin() + format::kS05PaletteOffset + format::kPaletteBytes);
  if (palette != palette_before) result.changing_rounds.push_back(result.rounds - 1);
  return result;
}

// Where the search ends: once the window positions visited since the last
// change (its own included), or since the start, are all of them.
int ExpectedRounds(const std::vector<int>& changing_rounds, int level) {
  if (level == 1) return 1;
  const int positions = WindowPositionCount(level);
  const int from = changing_rounds.empty() ? 0 : changing_rounds.back();
  return std::min(kSearchRounds, from + positions);
}

TEST(FixedPointStop, LeavesTheFrameOfAllRoundsAndEndsWhereEveryPositionIsSettled) {
  struct Case {
    Kind kind;
    int width, height;
    std::vector<int> levels;
    int threads;
  };
  // Level 8's 200 rounds of 40,320 trials stay affordable on the smallest window.
  const std::vector<Case> cases = {
      {Kind::kRenumbered, 40, 24, {0, 1, 2, 3, 4, 5, 6}, 1},
      {Kind::kRotated, 40, 24, {2, 3, 4, 5}, 1},
      {Kind::kMoving, 40, 24, {2, 3, 4, 5}, 2},
      {Kind::kBandFromShown, 64, 32, {2, 3, 4, 5}, 2},
      {Kind::kRotated, 256, 16, {2, 3, 4}, 2},
      {Kind::kRenumbered, 16, 16, {7, 8}, 2},
  };
  int many_rounds = 0, stopped_early = 0, all_rounds = 0;
  uint32_t seed = 40;
  for (const Case& c : cases) {
    format::WindowGeometry g = format::MakeWindowGeometry(c.width, c.height);
    for (int level : c.levels) {
      const Scene s = MakeScene(g, c.kind, ++seed);
      SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " kind " << static_cast<int>(c.kind)
                                        << " level " << level << " threads " << c.threads);
      const SearchResult full = Search(s, level, c.threads, false);
      const SearchResult stopped = Search(s, level, c.threads, true);
      EXPECT_EQ(stopped.file, full.file);
      EXPECT_EQ(stopped.window, full.window);
      EXPECT_EQ(stopped.changing_rounds, full.changing_rounds);
      EXPECT_EQ(stopped.rounds, ExpectedRounds(full.changing_rounds, level));
      EXPECT_EQ(full.rounds, RoundCount(level));
      if (level >= 2) {
        many_rounds += stopped.rounds >= 2 * WindowPositionCount(level) ? 1 : 0;
        stopped_early += stopped.rounds < kSearchRounds ? 1 : 0;
        all_rounds += stopped.rounds == kSearchRounds ? 1 : 0;
      }
    }
  }
  // The table holds searches that go on changing the frame for two cycles
  // of window positions or more, and ones that stop well before the 200th round.
  EXPECT_GE(many_rounds, 4);
  EXPECT_GE(stopped_early, 10);
  std::printf("searches needing 2 cycles or more: %d, ending early: %d, never settled: %d\n", many_rounds,
              stopped_early, all_rounds);
}

// At levels 9 and 10 the full search (200 rounds of 362,880 or 3,628,800
// trials) is out of reach of a test; what ending early rests on is checked
// instead. Level 9: once the search ends, a round at every window position
// keeps the frame it left, so every round after it would too.
TEST(FixedPointStop, AtLevelNineEveryPositionKeepsTheFrameTheSearchEndsWith) {
  const int level = 9;
  format::WindowGeometry g = format::MakeWindowGeometry(16, 16);
  const Scene s = MakeScene(g, Kind::kRenumbered, 9);
  const SearchResult stopped = Search(s, level, 2, true);
  EXPECT_FALSE(stopped.changing_rounds.empty()) << "the search changed nothing";
  EXPECT_EQ(stopped.rounds, ExpectedRounds(stopped.changing_rounds, level));
  SearchWorkspace work(2);
  PrepareTrialFrame(g, stopped.window.data(), s.shown.data(), s.older.data(), work.frame);
  for (int round = 0; round < WindowPositionCount(level); ++round) {
    PrepareTrialRound(work.frame, RoundWindowStart(round, level), level, work.round);
    const RoundBest best = EvaluateTrials(work, 0, PermutationCount(level), RoundBest{});
    EXPECT_EQ(best.permutation, 0) << "window start " << RoundWindowStart(round, level);
  }
}

// Level 10: a round's choice, made part of the frame, is kept by the next
// round at the same window position; with every other position keeping the
// frame in between, that is the last position the search needs.
TEST(FixedPointStop, AtLevelTenARoundsChoiceIsKeptByTheSamePositionAfterIt) {
  const int level = 10;
  format::WindowGeometry g = format::MakeWindowGeometry(16, 16);
  const Scene s = MakeScene(g, Kind::kRenumbered, 10);
  SearchWorkspace work(2);
  Bytes window = s.frame;
  const int window_start = 3;
  PrepareTrialFrame(g, window.data(), s.shown.data(), s.older.data(), work.frame);
  PrepareTrialRound(work.frame, window_start, level, work.round);
  const RoundBest chosen = EvaluateTrials(work, 0, PermutationCount(level), RoundBest{});
  ASSERT_NE(chosen.permutation, 0) << "the round kept the frame: nothing to check";
  std::vector<int> perm(level);
  NthPermutation(chosen.permutation, perm);
  ApplyRoundChoice(work.frame, work.round, perm);
  PrepareTrialRound(work.frame, window_start, level, work.round);
  const RoundBest again = EvaluateTrials(work, 0, PermutationCount(level), RoundBest{});
  EXPECT_EQ(again.permutation, 0);
  EXPECT_EQ(again.cost, chosen.cost);
}

// Whole movies: the stream and the index of builds ending their searches at
// the fixed point against builds making all rounds, and against the plain
// build where its searches are affordable.
struct Movie {
  Bytes stream, index;
};

Movie BuildMovie(const format::WindowGeometry& g, int level, std::vector<Bytes> frames, bool stop_at_fixed_point,
                 int threads) {
  MovieBuild build(threads);
  build.search.options.stop_at_fixed_point = stop_at_fixed_point;
  EXPECT_EQ(StartMovieBuild(build, g, level), "");
  std::string message;
  for (size_t t = 0; t < frames.size(); ++t) {
    EXPECT_TRUE(AddMovieFrame(build, static_cast<int>(t), frames[t], [](int, int64_t) { return true; }, message));
  }
  EXPECT_EQ(message, "");
  const int32_t index_length = FinishMovieIndex(build);
  return {Bytes(build.stream.data, build.stream.data + build.position),
          Bytes(build.index.begin(), build.index.begin() + index_length)};
}

// A series whose frames change a little from one to the next, every third
// frame with its indices renumbered.
std::vector<Bytes> RandomSeries(const format::WindowGeometry& g, int count, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<Bytes> frames;
  Bytes window = testing::RandomWindow(g, rng, 12);
  for (int i = 0; i < count; ++i) {
    frames.push_back(testing::MakeS05(g, i % 3 == 2 ? Renumbered(window, rng) : window));
    window = testing::Changed(window, rng, 4, 12);
  }
  return frames;
}

// The sample pictures with their colours mapped to a fixed palette, window
// in the top-left corner as the build reads it.
std::vector<Bytes> SampleSeries(const format::WindowGeometry& g, int width, int count) {
  return bench_frames::FixedPaletteSeries(width, g.height, count);
}

TEST(FixedPointStop, BuildsTheSameMoviesAsAllRounds) {
  struct Case {
    const char* series;
    int width, height, frames;
    std::vector<int> levels;
  };
  const std::vector<Case> cases = {
      {"random", 48, 24, 8, {1, 2, 3, 4, 5}},
      {"sample", 48, 24, 8, {1, 2, 3, 4, 5}},
      {"random", 16, 16, 3, {6}},
      {"sample", 16, 16, 3, {6, 7}},
  };
  for (const Case& c : cases) {
    format::WindowGeometry g = format::MakeWindowGeometry(c.width, c.height);
    const std::vector<Bytes> frames = std::string(c.series) == "random" ? RandomSeries(g, c.frames, 8)
                                                                        : SampleSeries(g, c.width, c.frames);
    for (int level : c.levels) {
      SCOPED_TRACE(::testing::Message() << c.series << " " << c.width << "x" << c.height << " level " << level);
      const Movie stopped = BuildMovie(g, level, frames, true, 2);
      const Movie full = BuildMovie(g, level, frames, false, 2);
      EXPECT_EQ(stopped.stream, full.stream);
      EXPECT_EQ(stopped.index, full.index);
      EXPECT_GT(stopped.index.size(), 10u + 5u) << "no frame kept";
      if (level <= 4) {  // the plain build tries every trial as a whole encoding
        std::vector<Bytes> plain_frames = frames;
        reelpack::reference::Movie plain = reelpack::reference::BuildMovie(g, level, plain_frames);
        EXPECT_EQ(stopped.stream, plain.stream);
        EXPECT_EQ(stopped.index, plain.index);
      }
    }
  }
}

// The run's progress comes once a batch of trials and moves on to the next
// frame when a search ends early: it only grows and stays within 0 .. 100 %.
TEST(FixedPointStop, ProgressOnlyGrows) {
  shell::TestFolder folder;
  format::WindowGeometry g = format::MakeWindowGeometry(48, 24);
  const std::vector<Bytes> frames = RandomSeries(g, 4, 3);
  for (size_t n = 0; n < frames.size(); ++n) folder.Write(shell::FrameNumberText(static_cast<int>(n)) + ".S05", frames[n]);
  shell::FakePort port;
  port.step_ms = 101;  // every checkpoint acts
  shell::Tool tool(kProgramName, kWorkSlots, port);
  MovieSettings settings;
  settings.file_field = folder / "0000.s05";
  settings.end_number = static_cast<int32_t>(frames.size()) - 1;
  settings.window_width = 48;
  settings.window_height = 24;
  settings.optimisation_level = 4;
  settings.output_folder = folder.path().string();
  ASSERT_EQ(RunMovieBuild(settings, tool), shell::RunOutcome::kSucceeded) << port.LastText();
  ASSERT_GT(port.refreshes.size(), 8u);
  auto percent = [](const std::string& text) {
    return std::stod(text.substr(std::string("進行度").size(), text.size() - std::string("進行度").size() - 1));
  };
  for (size_t i = 1; i < port.refreshes.size(); ++i) {
    EXPECT_GT(percent(port.refreshes[i]), percent(port.refreshes[i - 1])) << port.refreshes[i];
  }
  EXPECT_LT(percent(port.refreshes.back()), 100.0);
}

}  // namespace
}  // namespace reelpack
