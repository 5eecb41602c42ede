/*
 * Weighs a record's cost against the ticks since the last kept frame. DecidePacing changes
 * nothing; the caller passes its decision to AdvancePacing only for a kept frame, so dropped
 * frames leave their ticks to the next.
 */
#include "reelpack/pacing.h"

namespace reelpack {

PacingDecision DecidePacing(const PacingState& state, int frame, int32_t cost) {
  PacingDecision decision;
  double need = RecordNeed(cost);
  decision.ticks = state.tick_carry + format::kTicksPerFrame * (frame - state.last_kept_frame);
  decision.keep = static_cast<double>(TickBudget(decision.ticks)) > need;
  // Cost 1850 needs 119,288 units, under the 119,318 of one tick, so frame 0 waits 1 tick instead
  // of 2.
  if (decision.keep) decision.early = static_cast<double>(TickBudget(decision.ticks - 1)) > need ? 1 : 0;
  return decision;
}

int TicksToKeep(int32_t cost) {
  const double need = RecordNeed(cost);
  // From an estimate by division, then the exact budgets decide.
  int ticks = need > 0 ? static_cast<int>(need / static_cast<double>(TickBudget(1))) : 1;
  if (ticks < 1) ticks = 1;
  while (static_cast<double>(TickBudget(ticks)) <= need) ++ticks;
  while (ticks > 1 && static_cast<double>(TickBudget(ticks - 1)) > need) --ticks;
  return ticks;
}

void AdvancePacing(PacingState& state, int frame, const PacingDecision& decision) {
  // Replaces the old carry, which decision.ticks has already used up.
  state.tick_carry = decision.early;
  state.last_kept_frame = frame;
}

}  // namespace reelpack
