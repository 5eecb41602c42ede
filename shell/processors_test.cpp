#include "shell/processors.h"

#include <gtest/gtest.h>

#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace shell {
namespace {

TEST(UsableProcessorCount, IsAtLeastOneAndAtMostTheMachine) {
  const int count = UsableProcessorCount();
  EXPECT_GE(count, 1);
  if (std::thread::hardware_concurrency() > 0) {
    EXPECT_LE(count, static_cast<int>(std::thread::hardware_concurrency()));
  }
}

#ifdef __linux__
// The mask of the calling thread counts: pinned to one processor (as
// `taskset -c N` pins a program), one processor is usable.
TEST(UsableProcessorCount, FollowsTheAffinityMask) {
  cpu_set_t before;
  CPU_ZERO(&before);
  ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
  EXPECT_EQ(UsableProcessorCount(), CPU_COUNT(&before));
  int first = 0;
  while (!CPU_ISSET(first, &before)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
  const int pinned = UsableProcessorCount();
  ASSERT_EQ(sched_setaffinity(0, sizeof(before), &before), 0);
  EXPECT_EQ(pinned, 1);
}
#endif

}  // namespace
}  // namespace shell
