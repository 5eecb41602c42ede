#include "reelpack/search_workspace.h"

#include <algorithm>
#include <array>

#include "reelpack/palette_order.h"

namespace reelpack {
namespace {

// Rounds follow each other within microseconds, so the helper polls a while
// for the next batch before it sleeps.
constexpr int kHelperSpins = 2000;
// The run's thread waits for a trial the helper is finishing by polling, then
// by giving its processor away.
constexpr int kCollectSpins = 200;
// A batch is shared only when it holds enough work to pay for handing it
// over: trials × window bytes (six trials of a 184 × 138 window stay on the
// run's thread, six of 256 × 212 or 24 of 184 × 138 are shared).
constexpr int64_t kSharedBatchWork = 100000;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

// Trials are handed out one by one from a shared ticket: (batch number << 32)
// + next trial of the batch. Both threads take tickets in increasing order,
// so each evaluates its trials in order against the best of its own earlier
// ones, which is never below the best of all earlier ones: a trial that beats
// every earlier one still gets its exact cost. The run's thread then merges
// the costs in order. The helper touches the frame's planes only while it
// holds a ticket, and the run's thread changes them only when every ticket of
// the batch is done.
struct SearchWorkspace::Helper {
  explicit Helper(SearchWorkspace& owner) : work(owner), thread([this] { Loop(); }) {}
  ~Helper() {
    stop.store(true, std::memory_order_release);
    posted.fetch_add(1, std::memory_order_release);
    posted.notify_one();
    thread.join();
  }

  // The next trial of the batch, or -1 when all are taken.
  int64_t Take(uint32_t batch) {
    uint64_t current = ticket.load(std::memory_order_acquire);
    for (;;) {
      if (static_cast<uint32_t>(current >> 32) != batch ||
          static_cast<uint32_t>(current) >= count.load(std::memory_order_relaxed)) {
        return -1;
      }
      if (ticket.compare_exchange_weak(current, current + 1, std::memory_order_acq_rel)) {
        return static_cast<uint32_t>(current);
      }
    }
  }

  // Evaluates the trials this thread takes, in order, from the batch's best
  // on. The batch's fields are read only while holding a ticket of it.
  void Work(uint32_t batch, TrialScratch& scratch) {
    std::array<int, kMaxLevel> storage{};
    std::span<int> perm;
    int32_t limit = 0;
    int64_t previous = -2;
    for (int64_t i = Take(batch); i >= 0; i = Take(batch)) {
      if (previous == -2) {
        perm = std::span(storage).first(work.round.level);
        limit = limit_at_start;
        NthPermutation(first + i, perm);
      } else if (i == previous + 1) {
        std::next_permutation(perm.begin(), perm.end());
      } else {
        NthPermutation(first + i, perm);
      }
      previous = i;
      int32_t cost = TrialCost(work.frame, work.round, perm, limit, scratch);
      limit = std::min(limit, cost);
      costs[static_cast<size_t>(i)] = cost;
      done[static_cast<size_t>(i)].store(batch, std::memory_order_release);
    }
  }

  void Loop() {
    uint32_t seen = 0;
    for (;;) {
      for (int i = 0; i < kHelperSpins && posted.load(std::memory_order_acquire) == seen; ++i) Pause();
      while (posted.load(std::memory_order_acquire) == seen) posted.wait(seen, std::memory_order_acquire);
      seen = posted.load(std::memory_order_acquire);
      if (stop.load(std::memory_order_acquire)) return;
      Work(static_cast<uint32_t>(ticket.load(std::memory_order_acquire) >> 32), scratch);
    }
  }

  RoundBest Evaluate(int64_t from, int64_t to, RoundBest best) {
    ++batch_number;
    if (batch_number == 0) {  // the done marks of a wrapped number could be stale
      for (auto& mark : done) mark.store(0, std::memory_order_relaxed);
      batch_number = 1;
    }
    first = from;
    count.store(static_cast<uint32_t>(to - from), std::memory_order_relaxed);
    limit_at_start = best.cost;
    ticket.store(uint64_t{batch_number} << 32, std::memory_order_release);
    posted.fetch_add(1, std::memory_order_release);
    posted.notify_one();
    Work(batch_number, work.scratch);
    for (uint32_t i = 0; i < static_cast<uint32_t>(to - from); ++i) {
      for (int spin = 0; done[i].load(std::memory_order_acquire) != batch_number; ++spin) {
        if (spin < kCollectSpins) {
          Pause();
        } else {
          std::this_thread::yield();
        }
      }
      if (costs[i] < best.cost) best = {costs[i], from + i};
    }
    return best;
  }

  SearchWorkspace& work;
  TrialScratch scratch;
  int64_t first = 0;
  std::atomic<uint32_t> count{0};
  uint32_t batch_number = 0;
  int32_t limit_at_start = 0;
  std::array<int32_t, kTrialBatch> costs{};
  std::array<std::atomic<uint32_t>, kTrialBatch> done{};
  std::atomic<uint64_t> ticket{0};
  std::atomic<uint32_t> posted{0};
  std::atomic<bool> stop{false};
  std::thread thread;  // last: starts once everything above is set up
};

SearchWorkspace::SearchWorkspace(int threads) {
  if (threads >= 2) helper = std::make_unique<Helper>(*this);
}

SearchWorkspace::~SearchWorkspace() = default;

RoundBest EvaluateTrials(SearchWorkspace& work, int64_t first, int64_t end, RoundBest best) {
  if (!work.helper || end - first < 2 || (end - first) * work.frame.geometry.Bytes() < kSharedBatchWork) {
    std::array<int, kMaxLevel> storage{};
    auto perm = std::span(storage).first(work.round.level);
    NthPermutation(first, perm);
    for (int64_t g = first; g < end; ++g) {
      int32_t cost = TrialCost(work.frame, work.round, perm, best.cost, work.scratch);
      if (cost < best.cost) best = {cost, g};
      std::next_permutation(perm.begin(), perm.end());
    }
    return best;
  }
  return work.helper->Evaluate(first, end, best);
}

}  // namespace reelpack
