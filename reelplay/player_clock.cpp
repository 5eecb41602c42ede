/*
 * Derives the tick from a starting tick and the milliseconds callers pass in; Stop and MoveTo set
 * a new starting point, from which later readings count.
 */
#include "reelplay/player_clock.h"

#include <algorithm>

#include "reelplay/movie_playback.h"

namespace reelplay {

void PlaybackClock::SetEnd(int64_t end_tick) {
  end_tick_ = std::max<int64_t>(0, end_tick);
  start_tick_ = std::min(start_tick_, end_tick_);
}

int64_t PlaybackClock::TickAt(int64_t now_ms) const {
  if (!running_) return start_tick_;
  const int64_t elapsed_ms = std::max<int64_t>(0, now_ms - start_ms_);
  // Multiplying before dividing keeps the whole ticks: 17 ms gives 17 * 60 / 1000 = 1, 16 ms gives
  // 0.
  return std::min(end_tick_, start_tick_ + elapsed_ms * kTicksPerSecond / kMillisecondsPerSecond);
}

void PlaybackClock::Start(int64_t now_ms) {
  if (running_) return;
  if (start_tick_ >= end_tick_) start_tick_ = 0;
  start_ms_ = now_ms;
  running_ = true;
}

void PlaybackClock::Stop(int64_t now_ms) {
  start_tick_ = TickAt(now_ms);
  running_ = false;
}

void PlaybackClock::MoveTo(int64_t tick, int64_t now_ms) {
  start_tick_ = std::clamp<int64_t>(tick, 0, end_tick_);
  start_ms_ = now_ms;
}

}  // namespace reelplay
