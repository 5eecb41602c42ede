// The palette order search's working state: the frame's bit planes, the
// round's fixed agreement bits and, with two threads, a helper thread that
// takes trials of a batch alongside the run's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "reelpack/trial_cost.h"

namespace reelpack {

// Trials evaluated between two runs of progress checks (each trial still gets its own check).
inline constexpr int64_t kTrialBatch = 256;

// The cheapest trial so far: the lowest permutation number among the lowest costs.
struct RoundBest {
  int32_t cost = INT32_MAX;
  int64_t permutation = 0;
};

struct SearchWorkspace {
  explicit SearchWorkspace(int threads);
  ~SearchWorkspace();
  SearchWorkspace(const SearchWorkspace&) = delete;
  SearchWorkspace& operator=(const SearchWorkspace&) = delete;

  TrialFrame frame;
  TrialRound round;
  TrialScratch scratch;

  struct Helper;  // present with two threads
  std::unique_ptr<Helper> helper;
};

// Evaluates trials first .. end-1 of the current round (in the workspace) and
// returns the best of them and `best`: the lowest permutation number among
// the lowest costs, as if they had been tried one after another.
RoundBest EvaluateTrials(SearchWorkspace& work, int64_t first, int64_t end, RoundBest best);

}  // namespace reelpack
