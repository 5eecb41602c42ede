// The player window's clock: where playback stands, in ticks of 1/60 s from
// the start of the movie, and whether it runs. Milliseconds come from
// whoever asks (the steady clock, or a test), so the clock itself never
// reads the time.
#pragma once

#include <cstdint>

namespace reelplay {

inline constexpr int64_t kMillisecondsPerSecond = 1000;

class PlaybackClock {
 public:
  // The picture's end: the clock stops there.
  void SetEnd(int64_t end_tick);
  int64_t EndTick() const { return end_tick_; }

  // The tick at now_ms: while running, the tick it was started at plus the
  // whole ticks since, never past the end.
  int64_t TickAt(int64_t now_ms) const;
  bool Running() const { return running_; }
  // Whether a running clock has reached the end at now_ms.
  bool AtEnd(int64_t now_ms) const { return TickAt(now_ms) >= end_tick_; }

  // Runs on from the tick it stands at; from the start when it stands at the end.
  void Start(int64_t now_ms);
  // Stays at the tick reached at now_ms.
  void Stop(int64_t now_ms);
  // Stands at `tick` (kept between 0 and the end); running on from there when it ran.
  void MoveTo(int64_t tick, int64_t now_ms);

 private:
  int64_t end_tick_ = 0;
  int64_t start_tick_ = 0;  // the tick when started, or where it stands when stopped
  int64_t start_ms_ = 0;
  bool running_ = false;
};

}  // namespace reelplay
