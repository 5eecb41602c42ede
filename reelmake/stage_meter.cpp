/*
 * Turns the progress of single stages into one percentage for the whole run, and hands a stop
 * request down to the tool working inside a stage. A stage goes through Begin, Show and End in
 * that order, while done_ carries the finished shares onward.
 */
#include "reelmake/stage_meter.h"

#include <algorithm>

#include "shell/command_line_text.h"
#include "shell/progress.h"

namespace reelmake {

std::string WholePercentText(double percent) {
  return shell::TextIn(shell::CommandLineLanguage(), "進行度%s%%",
                       {std::to_string(static_cast<int>(std::clamp(percent, 0.0, 100.0)))});
}

void StageMeter::Begin(const Stage& stage, int number, int count) {
  stage_ = stage;
  stage_done_ = 0;
  span_from_ = 0;
  span_to_ = 1;
  const shell::MessageLanguage language = shell::CommandLineLanguage();
  label_ = shell::TextIn(language, "%s（%s/%s）",
                         {shell::TextIn(language, stage.name), std::to_string(number), std::to_string(count)}) +
           "  ";
  // Far enough back that the Show below refreshes at once; half of INT64_MIN keeps the subtraction
  // there from overflowing.
  last_refresh_ms_ = INT64_MIN / 2;
  Show(0);
}

bool StageMeter::Show(double stage_share) {
  // After Within(0.5, 1), a share of 0.5 gives 0.75 of the stage.
  stage_done_ = span_from_ + (span_to_ - span_from_) * std::clamp(stage_share, 0.0, 1.0);
  const int64_t now = port_.NowMilliseconds();
  if (now - last_refresh_ms_ >= shell::kCheckpointIntervalMs) {
    last_refresh_ms_ = now;
    const double whole = std::min(100.0, 100.0 * (done_ + stage_.share * stage_done_));
    port_.RefreshProgressWindow(label_ + WholePercentText(whole), whole);
    port_.PumpPendingMessages();
  }
  return !Stopped();
}

void StageMeter::End() {
  done_ += stage_.share;
  stage_done_ = 0;
  // Zeroed so that a Show before the next Begin doesn't count this stage twice.
  stage_.share = 0;
}

void StagePort::RefreshProgressWindow(std::string_view, double percent) { meter_.Show(percent / 100.0); }

void StagePort::PumpPendingMessages() {
  meter_.port().PumpPendingMessages();
  // Pumping comes first, so a stop that arrives during it is passed on straight away.
  if (tool_ != nullptr && meter_.Stopped()) tool_->progress.cancel_requested = 1;
}

}  // namespace reelmake
