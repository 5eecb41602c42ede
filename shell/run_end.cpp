#include "shell/run_end.h"

#include <utility>

#include "shell/progress.h"

namespace shell {

RunOutcome EndRun(Tool& tool, std::string message, const MessageDetail& detail) {
  ReleaseAllWork(tool.work);
  const bool succeeded = message.empty();
  const bool stopped = message == kCancelledMessage;
  if (succeeded) message = kFinishedMessage;
  tool.port.ShowMessage(message, MessageIcon::kNone, succeeded || stopped ? MessageDetail{} : detail);
  if (stopped) return RunOutcome::kCancelled;
  return succeeded ? RunOutcome::kSucceeded : RunOutcome::kFailed;
}

}  // namespace shell
