#include "reelmake/ordered_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace reelmake {
namespace {

// Items are numbers; the work squares them, some slowly so that later items
// finish first; the taker keeps what it gets.
struct Plan {
  int items = 40;
  int fail_work_at = -1;     // the worker's message on this item
  int fail_take_at = -1;     // the taker's message on this item
  int fail_produce_after = -1;  // the producer's message after this many items
  bool deaf = false;            // the producer goes on giving when told to stop
  int done_after = -1;          // the taker has all it needs after this many items
};

struct Outcome {
  std::string message;
  std::vector<int> taken;
  int produced = 0;
  int most_held_seen = 0;
};

Outcome RunWith(const Plan& run, int workers, size_t most_held) {
  Outcome outcome;
  std::atomic<int> in_flight{0};
  std::atomic<int> most{0};
  PipelineParts<std::unique_ptr<int>> parts;
  parts.produce = [&](const std::function<bool(std::unique_ptr<int>&&)>& give) -> std::string {
    for (int n = 0; n < run.items; ++n) {
      if (n == run.fail_produce_after) return "produce failed";
      const int now = ++in_flight;
      for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
      }
      if (!give(std::make_unique<int>(n)) && !run.deaf) return "stopped";
      ++outcome.produced;
    }
    return run.fail_produce_after == run.items ? "produce failed" : "";
  };
  parts.work = [&](std::unique_ptr<int>& item, int worker) -> std::string {
    EXPECT_GE(worker, 0);
    EXPECT_LT(worker, std::max(workers, 1));
    if (*item % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
    if (*item == run.fail_work_at) return "work failed at " + std::to_string(*item);
    *item = *item * *item;
    return {};
  };
  parts.take = [&](std::unique_ptr<int>& item) -> std::string {
    --in_flight;
    outcome.taken.push_back(*item);
    if (static_cast<int>(outcome.taken.size()) - 1 == run.fail_take_at) return "take failed";
    return {};
  };
  parts.done = [&] { return static_cast<int>(outcome.taken.size()) == run.done_after; };
  outcome.message = RunOrderedPipeline(parts, workers, most_held);
  outcome.most_held_seen = most.load();
  return outcome;
}

std::vector<int> SquaresBelow(int count) {
  std::vector<int> squares;
  for (int n = 0; n < count; ++n) squares.push_back(n * n);
  return squares;
}

TEST(RunOrderedPipeline, GivesTheItemsInOrderAndTheFirstMessageInTheirOrder) {
  struct Case {
    const char* name;
    Plan plan;
    std::string message;
    int taken;  // the items taken, 0 .. taken - 1
  } cases[] = {
      {"all items", {}, "", 40},
      {"a worker's message takes its item's place", {40, 17, -1, -1}, "work failed at 17", 17},
      {"the taker's message stops at its item", {40, -1, 9, -1}, "take failed", 10},
      {"the producer's message after its items", {40, -1, -1, 25}, "produce failed", 25},
      {"the producer's message at the end", {40, -1, -1, 40}, "produce failed", 40},
      {"an earlier item's message wins over the producer's", {40, 5, -1, 30}, "work failed at 5", 5},
      {"no items", {0, -1, -1, -1}, "", 0},
      {"a producer that goes on giving changes nothing", {40, 12, -1, -1, true}, "work failed at 12", 12},
      {"a taker with all it needs ends the run without a message", {40, -1, -1, -1, false, 12}, "", 12},
      {"... before a later item's message", {40, 20, -1, -1, false, 12}, "", 12},
  };
  for (const Case& c : cases) {
    for (int workers : {0, 1, 3, 8}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(workers) + " workers");
      const Outcome outcome = RunWith(c.plan, workers, 2 * static_cast<size_t>(workers) + 2);
      EXPECT_EQ(outcome.message, c.message);
      EXPECT_EQ(outcome.taken, SquaresBelow(c.taken));
    }
  }
}

TEST(RunOrderedPipeline, HoldsNoMoreThanAskedAndStopsTheProducerEarly) {
  // Items handed out and not yet taken: most_held at most, plus the one the
  // producer is giving and the one being taken.
  const Outcome all = RunWith(Plan{200, -1, -1, -1}, 4, 3);
  EXPECT_EQ(all.message, "");
  EXPECT_EQ(all.taken.size(), 200u);
  EXPECT_LE(all.most_held_seen, 5);

  // A stop at item 5 of 100000 ends the producer long before its end.
  const Outcome stopped = RunWith(Plan{100000, -1, 5, -1}, 3, 4);
  EXPECT_EQ(stopped.message, "take failed");
  EXPECT_EQ(stopped.taken.size(), 6u);
  EXPECT_LT(stopped.produced, 20);
}

}  // namespace
}  // namespace reelmake
