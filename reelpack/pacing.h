// Pacing: whether a frame record fits in the time its ticks offer, and the
// wait its index entry gets. Every source frame lasts 2 ticks; a frame that
// would also fit one tick earlier is shown early and gives that tick back.
#pragma once

#include <cstdint>

#include "format/movie.h"

namespace reelpack {

inline constexpr int64_t kTimeUnitsPerSecond = 7159090;
inline constexpr double kTimePerCostUnit = 62.0;
inline constexpr double kTimeMargin = 1.04;

// Time units that k ticks offer: (k × 7,159,090) div 60.
inline int64_t TickBudget(int64_t ticks) { return ticks * kTimeUnitsPerSecond / format::kTicksPerSecond; }

// Time units a record of this cost needs.
inline double RecordNeed(int32_t cost) { return cost * kTimePerCostUnit * kTimeMargin; }

struct PacingState {
  int last_kept_frame = -1;
  int tick_carry = 0;  // 0 or 1: the tick the last kept frame gave back
};

struct PacingDecision {
  bool keep = false;
  int ticks = 0;  // ticks since the last kept frame, carry included
  int early = 0;  // 1 when the frame is shown one tick early
  int Wait() const { return ticks - early; }
};

PacingDecision DecidePacing(const PacingState& state, int frame, int32_t cost);

// The fewest ticks in which a record of this cost is kept: the least k with
// TickBudget(k) > RecordNeed(cost), 1 at the least.
int TicksToKeep(int32_t cost);

// Records a kept frame's decision in the state.
void AdvancePacing(PacingState& state, int frame, const PacingDecision& decision);

}  // namespace reelpack
