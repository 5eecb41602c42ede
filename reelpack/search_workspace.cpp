#include "reelpack/search_workspace.h"

#include <algorithm>
#include <array>

#include "reelpack/palette_order.h"

namespace reelpack {
namespace {

// Rounds follow each other within microseconds, so both sides poll a little
// before they sleep on the flag.
constexpr int kSpinsBeforeSleep = 4000;

// Trials first .. end-1, in order, each against the best before it.
RoundBest EvaluateRange(const TrialFrame& frame, const TrialRound& round, int64_t first, int64_t end,
                        RoundBest best, TrialScratch& scratch) {
  std::array<int, kMaxLevel> storage{};
  auto perm = std::span(storage).first(round.level);
  NthPermutation(first, perm);
  for (int64_t g = first; g < end; ++g) {
    int32_t cost = TrialCost(frame, round, perm, best.cost, scratch);
    if (cost < best.cost) best = {cost, g};
    std::next_permutation(perm.begin(), perm.end());
  }
  return best;
}

void WaitWhileEqual(const std::atomic<uint32_t>& flag, uint32_t value) {
  for (int i = 0; i < kSpinsBeforeSleep; ++i) {
    if (flag.load(std::memory_order_acquire) != value) return;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  while (flag.load(std::memory_order_acquire) == value) flag.wait(value, std::memory_order_acquire);
}

}  // namespace

struct SearchWorkspace::Helper {
  explicit Helper(SearchWorkspace& owner) : work(owner), thread([this] { Loop(); }) {}
  ~Helper() {
    stop = true;
    posted.fetch_add(1, std::memory_order_release);
    posted.notify_one();
    thread.join();
  }

  void Loop() {
    uint32_t seen = 0;
    for (;;) {
      WaitWhileEqual(posted, seen);
      seen = posted.load(std::memory_order_acquire);
      if (stop) return;
      answer = EvaluateRange(work.frame, work.round, first, end, limit, scratch);
      done.fetch_add(1, std::memory_order_release);
      done.notify_one();
    }
  }

  // Starts trials [from, to) against best; Collect() gives their answer.
  void Post(int64_t from, int64_t to, RoundBest best) {
    first = from;
    end = to;
    limit = best;
    waiting_for = done.load(std::memory_order_acquire);
    posted.fetch_add(1, std::memory_order_release);
    posted.notify_one();
  }
  RoundBest Collect() {
    WaitWhileEqual(done, waiting_for);
    return answer;
  }

  SearchWorkspace& work;
  TrialScratch scratch;
  int64_t first = 0, end = 0;
  RoundBest limit, answer;
  uint32_t waiting_for = 0;
  std::atomic<uint32_t> posted{0}, done{0};
  std::atomic<bool> stop{false};
  std::thread thread;  // last: starts once everything above is set up
};

SearchWorkspace::SearchWorkspace(int threads) {
  if (threads >= 2) helper = std::make_unique<Helper>(*this);
}

SearchWorkspace::~SearchWorkspace() = default;

RoundBest EvaluateTrials(SearchWorkspace& work, int64_t first, int64_t end, RoundBest best) {
  if (!work.helper || end - first < 2) {
    return EvaluateRange(work.frame, work.round, first, end, best, work.scratch);
  }
  int64_t middle = first + (end - first + 1) / 2;
  work.helper->Post(middle, end, best);
  RoundBest early = EvaluateRange(work.frame, work.round, first, middle, best, work.scratch);
  RoundBest late = work.helper->Collect();
  return late.cost < early.cost ? late : early;
}

}  // namespace reelpack
