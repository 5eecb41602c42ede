// The palette order search's working state: the frame's bit planes, the
// round's fixed agreement bits and, with more than one thread, helper threads
// that take trials of a batch alongside the run's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "reelpack/trial_cost.h"

namespace reelpack {

// Trials evaluated between two progress checks: at most a few milliseconds
// even for the largest window, so a cancel is seen well within 100 ms.
inline constexpr int64_t kTrialBatch = 256;

// The cheapest trial so far: the lowest permutation number among the lowest costs.
struct RoundBest {
  int32_t cost = INT32_MAX;
  int64_t permutation = 0;
};

struct SearchWorkspace {
  explicit SearchWorkspace(int threads);  // 1 .. kMaxSearchThreads; others are brought into that range
  ~SearchWorkspace();
  SearchWorkspace(const SearchWorkspace&) = delete;
  SearchWorkspace& operator=(const SearchWorkspace&) = delete;

  TrialFrame frame;
  TrialRound round;
  TrialScratch scratch;                // the run's thread's
  bool share_prefixes = true;          // TrialCostSharingPrefix, else TrialCost

  struct Helpers;  // present with more than one thread
  std::unique_ptr<Helpers> helpers;
};

// Threads working on the search's trials, the run's own included.
int SearchWorkspaceThreads(const SearchWorkspace& work);

// Evaluates trials first .. end-1 of the current round (in the workspace) and
// returns the best of them and `best`: the lowest permutation number among
// the lowest costs, as if they had been tried one after another.
RoundBest EvaluateTrials(SearchWorkspace& work, int64_t first, int64_t end, RoundBest best);

// The processors this process may run on (its affinity mask where the system
// has one), at least 1: the shell's per-platform count.
int UsableProcessors();

}  // namespace reelpack
