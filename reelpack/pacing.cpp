#include "reelpack/pacing.h"

namespace reelpack {

PacingDecision DecidePacing(const PacingState& state, int frame, int32_t cost) {
  PacingDecision decision;
  double need = RecordNeed(cost);
  decision.ticks = state.tick_carry + kTicksPerFrame * (frame - state.last_kept_frame);
  decision.keep = static_cast<double>(TickBudget(decision.ticks)) > need;
  if (decision.keep) decision.early = static_cast<double>(TickBudget(decision.ticks - 1)) > need ? 1 : 0;
  return decision;
}

void AdvancePacing(PacingState& state, int frame, const PacingDecision& decision) {
  state.tick_carry = decision.early;
  state.last_kept_frame = frame;
}

}  // namespace reelpack
