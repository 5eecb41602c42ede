#include "reelplay/player_clock.h"

#include <gtest/gtest.h>

namespace reelplay {
namespace {

TEST(PlaybackClock, CountsWholeTicksWhileRunningAndStopsAtTheEnd) {
  PlaybackClock clock;
  clock.SetEnd(120);
  EXPECT_EQ(clock.TickAt(5000), 0);  // stopped: time does not move it
  clock.Start(1000);
  struct Reading {
    int64_t now_ms, tick;
  };
  const Reading readings[] = {
      {1000, 0}, {1016, 0}, {1017, 1}, {1500, 30}, {2000, 60}, {2999, 119}, {3000, 120}, {9000, 120},
      {500, 0},  // a clock read before the start counts no time
  };
  for (const Reading& r : readings) EXPECT_EQ(clock.TickAt(r.now_ms), r.tick) << r.now_ms;
  EXPECT_TRUE(clock.AtEnd(3000));
  EXPECT_FALSE(clock.AtEnd(2999));
}

TEST(PlaybackClock, StopsWhereItIsAndRunsOnFromThere) {
  PlaybackClock clock;
  clock.SetEnd(120);
  clock.Start(0);
  clock.Stop(500);
  EXPECT_FALSE(clock.Running());
  EXPECT_EQ(clock.TickAt(10000), 30);
  clock.Start(10000);
  EXPECT_EQ(clock.TickAt(10500), 60);
  // Moved while running: runs on from the new tick.
  clock.MoveTo(10, 10500);
  EXPECT_EQ(clock.TickAt(11000), 40);
  // Moved while stopped: stands there; kept within the movie.
  clock.Stop(11000);
  clock.MoveTo(500, 12000);
  EXPECT_EQ(clock.TickAt(13000), 120);
  clock.MoveTo(-5, 12000);
  EXPECT_EQ(clock.TickAt(13000), 0);
}

TEST(PlaybackClock, StartedAtTheEndPlaysFromTheStart) {
  PlaybackClock clock;
  clock.SetEnd(60);
  clock.Start(0);
  EXPECT_TRUE(clock.AtEnd(2000));
  clock.Stop(2000);
  EXPECT_EQ(clock.TickAt(2000), 60);
  clock.Start(3000);
  EXPECT_EQ(clock.TickAt(3500), 30);
}

}  // namespace
}  // namespace reelplay
