// The run half of progress and cancellation of a long run.
//
// A run calls StartProgress once, ProgressCheckpoint after every unit of work
// and FinishProgress when it ends other than by a stop. A checkpoint acts at
// most once per 100 ms: it honours a cancel request, refreshes the progress
// text and lets the front end handle what is waiting.
#pragma once

#include <string>

#include "shell/port.h"

namespace shell {

inline constexpr int64_t kCheckpointIntervalMs = 100;
inline constexpr std::string_view kCancelledMessage = "中止しました";

// "進行度" + whole part + "." + four digits cut (not rounded) + "%".
std::string ProgressText(double percent);

void StartProgress(Tool& tool);

// True: go on. False: the run was cancelled; all work memory is released,
// "中止しました" has been shown and job_busy cleared; the run returns at once.
bool ProgressCheckpoint(Tool& tool, double percent);

// What a checkpoint does when it stops a run: releases all work memory,
// closes the progress window, shows "中止しました" and clears job_busy. Also
// for a run that sees a stop request between checkpoints.
void EndCancelledRun(Tool& tool);

// Closes the progress window and releases all work memory. The run then shows
// its final message and clears job_busy.
void FinishProgress(Tool& tool);

}  // namespace shell
