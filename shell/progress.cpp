/*
 * Paces a long run by a clock mark kept in the tool's progress state: the start sets it, and each
 * checkpoint that acts moves it on. A cancelled run clears job_busy here, while a finished one
 * leaves that to its caller.
 */
#include "shell/progress.h"

#include <chrono>
#include <cmath>

namespace shell {

int64_t Port::NowMilliseconds() {
  using namespace std::chrono;
  // A steady clock never goes back, so a change of the system time cannot stall or hurry the
  // checkpoints.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string ProgressText(double percent) {
  double whole = std::trunc(percent);
  // The added 10000 keeps leading zeros: 0.05 gives 500, then 10500, and without its first
  // character "0500".
  auto digits = static_cast<int64_t>(std::trunc((percent - whole) * 10000.0)) + 10000;
  return "進行度" + std::to_string(static_cast<int64_t>(whole)) + "." + std::to_string(digits).substr(1) + "%";
}

void StartProgress(Tool& tool) {
  tool.progress.last_checkpoint_ms = tool.port.NowMilliseconds();
  tool.port.OpenProgressWindow();
  tool.progress.cancel_requested = 0;
  tool.progress.job_busy = 1;
}

bool ProgressCheckpoint(Tool& tool, double percent) {
  ProgressState& progress = tool.progress;
  if (tool.port.NowMilliseconds() - progress.last_checkpoint_ms <= kCheckpointIntervalMs) return true;
  // A request that arrives during the pump below is therefore seen at the next due checkpoint, not
  // at once.
  if (progress.cancel_requested) {
    EndCancelledRun(tool);
    return false;
  }
  progress.progress_percent = percent;
  tool.port.RefreshProgressWindow(ProgressText(percent), percent);
  tool.port.PumpPendingMessages();
  // Read again after the pump, so the time spent on messages does not count towards the next
  // interval.
  progress.last_checkpoint_ms = tool.port.NowMilliseconds();
  return true;
}

void EndCancelledRun(Tool& tool) {
  ReleaseAllWork(tool.work);
  tool.port.CloseProgressWindow();
  tool.port.ShowMessage(kCancelledMessage, MessageIcon::kNone);
  tool.progress.job_busy = 0;
}

void FinishProgress(Tool& tool) {
  tool.port.CloseProgressWindow();
  ReleaseAllWork(tool.work);
}

}  // namespace shell
