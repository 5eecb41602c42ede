#include "reelpack/search_workspace.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "reelpack/palette_order.h"
#include "shell/processors.h"

namespace reelpack {
namespace {

// Rounds follow each other within microseconds, so a helper polls a while
// for the next batch before it sleeps.
constexpr int kHelperSpins = 2000;
// The run's thread waits for a trial a helper is finishing by polling, then
// by giving its processor away.
constexpr int kCollectSpins = 200;
// A batch is shared only when it holds enough work to pay for handing it
// over: trials × window bytes (six trials of a 184 × 138 window stay on the
// run's thread, six of 256 × 212 or 24 of 184 × 138 are shared).
constexpr int64_t kSharedBatchWork = 100000;

// A ticket is one 64-bit word: batch number, the batch's trial count and the
// next trial to hand out, so that a thread still looking at a finished batch
// can never take a trial of the next one.
constexpr int kTicketBatchShift = 32;
constexpr int kTicketCountShift = 16;
constexpr uint64_t kTicketFieldMask = 0xFFFF;
static_assert(kTrialBatch <= static_cast<int64_t>(kTicketFieldMask));

uint64_t MakeTicket(uint32_t batch, uint32_t count) {
  return (uint64_t{batch} << kTicketBatchShift) | (uint64_t{count} << kTicketCountShift);
}
uint32_t TicketBatch(uint64_t ticket) { return static_cast<uint32_t>(ticket >> kTicketBatchShift); }
uint32_t TicketCount(uint64_t ticket) { return static_cast<uint32_t>((ticket >> kTicketCountShift) & kTicketFieldMask); }
uint32_t TicketNext(uint64_t ticket) { return static_cast<uint32_t>(ticket & kTicketFieldMask); }

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

int32_t Trial(const SearchWorkspace& work, std::span<const int> perm, int32_t limit, TrialScratch& scratch) {
  return work.share_prefixes ? TrialCostSharingPrefix(work.frame, work.round, perm, limit, scratch)
                             : TrialCost(work.frame, work.round, perm, limit, scratch);
}

// The count set by SetSearchThreads; 0 for the automatic one.
std::atomic<int> configured_search_threads{0};

}  // namespace

// Trials are handed out one by one from a shared ticket. Every thread takes
// tickets in increasing order, so each evaluates its trials in order against
// the best of its own earlier ones, which is never below the best of all
// earlier ones: a trial that beats every earlier one still gets its exact
// cost. The run's thread then merges the costs in order. A helper touches
// the frame's planes only while it holds a ticket, and the run's thread
// changes them only when every ticket of the batch is done.
struct SearchWorkspace::Helpers {
  Helpers(SearchWorkspace& owner, int count) : work(owner) {
    for (int i = 0; i < count; ++i) scratches.push_back(std::make_unique<TrialScratch>());
    for (int i = 0; i < count; ++i) threads.emplace_back([this, i] { Loop(*scratches[static_cast<size_t>(i)]); });
  }
  ~Helpers() {
    stop.store(true, std::memory_order_release);
    Post();
    for (auto& thread : threads) thread.join();
  }

  // Wakes the helpers for a new batch or for the end. A helper checks
  // `posted` under the mutex before it sleeps, and the count changes before
  // the mutex is taken here, so no wake-up falls between its check and its
  // sleep. (A mutex and condition variable rather than an atomic wait: the
  // atomic wait of the Windows C++ library can miss a notification, which
  // left a helper asleep for ever at the end of a search.)
  void Post() {
    posted.fetch_add(1, std::memory_order_release);
    { std::lock_guard lock(sleep_mutex); }
    sleeping.notify_all();
  }

  // The next trial of the batch, or -1 when all are taken.
  int64_t Take(uint32_t batch) {
    uint64_t current = ticket.load(std::memory_order_acquire);
    for (;;) {
      if (TicketBatch(current) != batch || TicketNext(current) >= TicketCount(current)) return -1;
      if (ticket.compare_exchange_weak(current, current + 1, std::memory_order_acq_rel)) return TicketNext(current);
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
        ForgetPrefix(scratch);  // made for another round or frame
        NthPermutation(first + i, perm);
      } else if (i == previous + 1) {
        std::next_permutation(perm.begin(), perm.end());
      } else {
        NthPermutation(first + i, perm);
      }
      previous = i;
      int32_t cost = Trial(work, perm, limit, scratch);
      limit = std::min(limit, cost);
      costs[static_cast<size_t>(i)] = cost;
      done[static_cast<size_t>(i)].store(batch, std::memory_order_release);
    }
  }

  void Loop(TrialScratch& scratch) {
    uint32_t seen = 0;
    for (;;) {
      for (int i = 0; i < kHelperSpins && posted.load(std::memory_order_acquire) == seen; ++i) Pause();
      if (posted.load(std::memory_order_acquire) == seen) {
        std::unique_lock lock(sleep_mutex);
        sleeping.wait(lock, [&] { return posted.load(std::memory_order_acquire) != seen; });
      }
      seen = posted.load(std::memory_order_acquire);
      if (stop.load(std::memory_order_acquire)) return;
      Work(TicketBatch(ticket.load(std::memory_order_acquire)), scratch);
    }
  }

  RoundBest Evaluate(int64_t from, int64_t to, RoundBest best) {
    ++batch_number;
    if (batch_number == 0) {  // the done marks of a wrapped number could be stale
      for (auto& mark : done) mark.store(0, std::memory_order_relaxed);
      batch_number = 1;
    }
    const auto count = static_cast<uint32_t>(to - from);
    first = from;
    limit_at_start = best.cost;
    ticket.store(MakeTicket(batch_number, count), std::memory_order_release);
    Post();
    Work(batch_number, work.scratch);
    for (uint32_t i = 0; i < count; ++i) {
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
  std::vector<std::unique_ptr<TrialScratch>> scratches;  // one per helper
  int64_t first = 0;
  uint32_t batch_number = 0;
  int32_t limit_at_start = 0;
  std::array<int32_t, kTrialBatch> costs{};
  std::array<std::atomic<uint32_t>, kTrialBatch> done{};
  std::atomic<uint64_t> ticket{0};
  std::atomic<uint32_t> posted{0};
  std::atomic<bool> stop{false};
  std::mutex sleep_mutex;
  std::condition_variable sleeping;
  std::vector<std::thread> threads;  // last: started once everything above is set up
};

SearchWorkspace::SearchWorkspace(int threads) {
  threads = std::clamp(threads, 1, kMaxSearchThreads);
  if (threads > 1) helpers = std::make_unique<Helpers>(*this, threads - 1);
}

SearchWorkspace::~SearchWorkspace() = default;

int SearchWorkspaceThreads(const SearchWorkspace& work) {
  return work.helpers ? 1 + static_cast<int>(work.helpers->threads.size()) : 1;
}

RoundBest EvaluateTrials(SearchWorkspace& work, int64_t first, int64_t end, RoundBest best) {
  if (end - first > kTrialBatch) {  // more than the helpers' arrays hold
    for (int64_t from = first; from < end; from += kTrialBatch) {
      best = EvaluateTrials(work, from, std::min(end, from + kTrialBatch), best);
    }
    return best;
  }
  if (!work.helpers || end - first < 2 || (end - first) * work.frame.geometry.Bytes() < kSharedBatchWork) {
    std::array<int, kMaxLevel> storage{};
    auto perm = std::span(storage).first(work.round.level);
    NthPermutation(first, perm);
    ForgetPrefix(work.scratch);  // made for another round or frame
    for (int64_t g = first; g < end; ++g) {
      int32_t cost = Trial(work, perm, best.cost, work.scratch);
      if (cost < best.cost) best = {cost, g};
      std::next_permutation(perm.begin(), perm.end());
    }
    return best;
  }
  return work.helpers->Evaluate(first, end, best);
}

int UsableProcessors() { return shell::UsableProcessorCount(); }

int SearchThreads() {
  int configured = configured_search_threads.load(std::memory_order_relaxed);
  if (configured > 0) return configured;
  return std::min(UsableProcessors(), kAutoSearchThreads);
}

void SetSearchThreads(int threads) {
  configured_search_threads.store(threads <= 0 ? 0 : std::min(threads, kMaxSearchThreads),
                                  std::memory_order_relaxed);
}

}  // namespace reelpack
