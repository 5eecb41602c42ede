/*
 * Ends a run by freeing its work memory first and showing its message after, with the outcome
 * returned to the caller.
 */
#include "shell/run_end.h"

#include <utility>

#include "shell/progress.h"

namespace shell {

RunOutcome EndRun(Tool& tool, std::string message, const MessageDetail& detail) {
  ReleaseAllWork(tool.work);
  // Noted before the finished text replaces the empty message, because the detail and the outcome
  // still depend on it.
  const bool succeeded = message.empty();
  if (succeeded) message = kFinishedMessage;
  tool.port.ShowMessage(message, MessageIcon::kNone, succeeded ? MessageDetail{} : detail);
  return succeeded ? RunOutcome::kSucceeded : RunOutcome::kFailed;
}

RunOutcome EndStoppedRun(Tool& tool) {
  ReleaseAllWork(tool.work);
  tool.port.ShowMessage(kCancelledMessage, MessageIcon::kNone, MessageDetail{});
  return RunOutcome::kCancelled;
}

}  // namespace shell
