/*
 * Checks the slot bookkeeping of the work block table: which requests get a block, which are
 * refused, and how each moves the count. Every table here is small and local, and its destructor
 * frees what is left, so a test may end with blocks still held.
 */
#include "shell/work_memory.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(WorkMemory, ZeroBytesReleasesEveryBlock) {
  WorkBlockTable table(16);
  for (int i = 0; i < 3; ++i) ASSERT_NE(AllocWork(table, 100), nullptr);
  EXPECT_EQ(table.count, 3);
  EXPECT_EQ(AllocWork(table, 0), nullptr);
  EXPECT_EQ(table.count, 0);
  for (void* slot : table.slots) EXPECT_EQ(slot, nullptr);
}

TEST(WorkMemory, RefusedRequestTakesASlot) {
  WorkBlockTable table(16);
  // The refusal uses up slot 0, so the next block lands in slot 1.
  EXPECT_EQ(AllocWork(table, -5), nullptr);
  EXPECT_NE(AllocWork(table, 8), nullptr);
  EXPECT_EQ(table.count, 2);
  EXPECT_EQ(table.slots[0], nullptr);
  EXPECT_NE(table.slots[1], nullptr);
}

TEST(WorkMemory, RequestAboveTheGrantLimitIsRefused) {
  WorkBlockTable table(4);
  table.largest_grant = 1000;
  EXPECT_EQ(AllocWork(table, 1001), nullptr);
  EXPECT_NE(AllocWork(table, 1000), nullptr);
  EXPECT_EQ(table.count, 2);
}

TEST(WorkMemory, ReleaseOnEmptyTableDoesNothing) {
  WorkBlockTable table(2);
  ReleaseAllWork(table);
  EXPECT_EQ(table.count, 0);
}

TEST(WorkMemory, RequestBeyondCapacityReturnsNullAndKeepsTheTable) {
  WorkBlockTable table(2);
  ASSERT_NE(AllocWork(table, 1), nullptr);
  ASSERT_NE(AllocWork(table, 1), nullptr);
  // Unlike the other refusals this one takes no slot, as a third entry would lie past the
  // two-element vector.
  EXPECT_EQ(AllocWork(table, 1), nullptr);
  EXPECT_EQ(table.count, 2);
  EXPECT_EQ(table.slots.size(), 2u);
  // The table is still usable after a release.
  ReleaseAllWork(table);
  EXPECT_NE(AllocWork(table, 1), nullptr);
  EXPECT_EQ(table.count, 1);
}

TEST(WorkMemory, WithinLimitsAnswersAsAllocWorkWouldAndTakesNoSlot) {
  struct Case {
    int64_t bytes;
    int32_t used;  // slots taken before
    bool granted;
  } cases[] = {
      {1000, 0, true},  {1001, 0, false}, {0, 0, false}, {-1, 0, false},
      {int64_t{INT32_MAX} + 1, 0, false}, {1, 2, false},  // no slot left
  };
  for (const Case& c : cases) {
    WorkBlockTable table(2);
    table.largest_grant = 1000;
    for (int32_t i = 0; i < c.used; ++i) ASSERT_NE(AllocWork(table, 1), nullptr);
    EXPECT_EQ(WorkWithinLimits(table, c.bytes), c.granted) << c.bytes << " " << c.used;
    EXPECT_EQ(table.count, c.used);
    // AllocWork takes an int32_t, so INT32_MAX + 1 cannot be passed to it. Zero is left out
    // because it would release the table.
    if (c.bytes > 0 && c.bytes <= INT32_MAX) {
      EXPECT_EQ(AllocWork(table, static_cast<int32_t>(c.bytes)) != nullptr, c.granted) << c.bytes;
    }
  }
}

}  // namespace
}  // namespace shell
