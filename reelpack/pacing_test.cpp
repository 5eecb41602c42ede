#include "reelpack/pacing.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace reelpack {
namespace {

TEST(Pacing, Budgets) {
  EXPECT_EQ(TickBudget(1), 119318);
  EXPECT_EQ(TickBudget(2), 238636);
  EXPECT_EQ(TickBudget(3), 357954);
}

TEST(Pacing, FirstFrameThresholdsAndTheFrameAfter) {
  struct Case {
    int32_t first_cost;
    bool kept;
    int wait;
    int32_t second_cost;  // the second frame's cost
    bool second_kept;
    int second_wait;
  };
  const std::vector<Case> cases = {
      {1850, true, 1, 5551, true, 3},   // early: the next frame has 3 ticks
      {1850, true, 1, 5552, false, 0},
      {1851, true, 2, 3700, true, 2},
      {1851, true, 2, 3701, false, 0},
      {3700, true, 2, 1851, true, 2},
      {3701, false, 0, 7401, true, 4},  // a dropped frame adds 2 ticks
      {3701, false, 0, 7402, false, 0},
      {3701, false, 0, 5551, true, 3},  // and the second may be early
  };
  for (const Case& c : cases) {
    PacingState state;
    PacingDecision first = DecidePacing(state, 0, c.first_cost);
    EXPECT_EQ(first.keep, c.kept) << c.first_cost;
    if (first.keep) {
      EXPECT_EQ(first.Wait(), c.wait) << c.first_cost;
      AdvancePacing(state, 0, first);
    }
    PacingDecision second = DecidePacing(state, 1, c.second_cost);
    EXPECT_EQ(second.keep, c.second_kept) << c.first_cost << " then " << c.second_cost;
    if (second.keep) {
      EXPECT_EQ(second.Wait(), c.second_wait) << c.first_cost << " then " << c.second_cost;
    }
  }
}

// The ticks a record needs, at the thresholds where the first frame's
// pacing changes (1,850 is shown early, 3,700 is the last kept in 2 ticks).
TEST(Pacing, TicksToKeepAtTheThresholds) {
  const std::pair<int32_t, int> cases[] = {{0, 1},    {1850, 1}, {1851, 2},   {3700, 2},        {3701, 3},
                                           {5551, 3}, {5552, 4}, {7401, 4},   {7402, 5},        {100000, 55}};
  for (const auto& [cost, ticks] : cases) {
    EXPECT_EQ(TicksToKeep(cost), ticks) << cost;
    // The first frame, which has 2 ticks, is kept exactly when it needs no more.
    EXPECT_EQ(DecidePacing(PacingState{}, 0, cost).keep, ticks <= 2) << cost;
  }
}

TEST(Pacing, WaitsAddUpToTheKeptFramesTime) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int32_t> cost(30, 6000);
  for (int series = 0; series < 20; ++series) {
    PacingState state;
    int64_t waits = 0;
    for (int t = 0; t < 300; ++t) {
      PacingDecision d = DecidePacing(state, t, cost(rng));
      if (!d.keep) continue;
      EXPECT_GE(d.Wait(), 1);
      waits += d.Wait();
      AdvancePacing(state, t, d);
    }
    EXPECT_EQ(waits, 2 * (state.last_kept_frame + 1) - state.tick_carry);
  }
}

}  // namespace
}  // namespace reelpack
