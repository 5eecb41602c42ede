// How a one-file run (tonecast's conversion, bankcut's split) ends: its work
// memory given back, its one message shown, its outcome told.
#pragma once

#include <string>

#include "shell/message_detail.h"
#include "shell/port.h"

namespace shell {

// Releases all of the tool's work blocks and shows the run's message:
// kFinishedMessage for an empty one (a success), else the message itself
// with its detail. Returns kSucceeded or kFailed to match.
RunOutcome EndRun(Tool& tool, std::string message, const MessageDetail& detail);

// The same for a run that stopped: "中止しました" without a detail, kCancelled.
RunOutcome EndStoppedRun(Tool& tool);

}  // namespace shell
