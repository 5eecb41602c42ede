// One progress bar over the stages of a run (pictures, screens, movie,
// sound, pieces), and the port through which each program's run inside it
// talks: its progress becomes a part of the one bar, its message is kept for
// the run to judge, and a stop request reaches its own cancel flag.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/port.h"

namespace reelmake {

// "進行度8%" in the user's language: the whole run's share done, in whole
// percent.
std::string WholePercentText(double percent);

// A stage: its name is a text of the catalogue (Japanese, English in
// po/en.po).
struct Stage {
  std::string_view name;
  double share;  // of the whole run's work, the shares adding up to 1
};

class StageMeter {
 public:
  // tool: the whole run's, whose port shows the bar and whose cancel flag
  // (the dialog's cancel button, a signal seen at a pump) stops the run.
  explicit StageMeter(shell::Tool& tool) : tool_(tool), port_(tool.port) {}

  // The next stage starts; number counts from 1 of count.
  void Begin(const Stage& stage, int number, int count);
  // The share of the stage done (0..1): refreshes the bar at most every
  // 100 ms. False once a stop has been asked for.
  bool Show(double stage_share);
  // Whether a stop has been asked for (on the run's thread).
  bool Stopped() { return tool_.progress.cancel_requested != 0 || port_.StopRequested(); }
  // Later shares of the stage (given to Show, and by the runs inside it)
  // count from `from` to `to` of the stage: a part of the stage made of
  // several runs. Begin sets it back to the whole stage.
  void Within(double from, double to) {
    span_from_ = from;
    span_to_ = to;
  }
  // The stage is over: its share counts as done.
  void End();

  double percent() const { return 100.0 * done_; }
  shell::Port& port() { return port_; }

 private:
  shell::Tool& tool_;
  shell::Port& port_;
  Stage stage_{"", 0};
  std::string label_;
  double done_ = 0;        // share of the run before this stage
  double stage_done_ = 0;  // share of the stage
  double span_from_ = 0, span_to_ = 1;
  int64_t last_refresh_ms_ = INT64_MIN / 2;
};

// The port of one program's run inside the whole run.
class StagePort : public shell::Port {
 public:
  explicit StagePort(StageMeter& meter) : meter_(meter) {}

  // The run's tool, whose cancel flag a stop request sets.
  void Bind(shell::Tool& tool) { tool_ = &tool; }

  void ShowMessage(std::string_view text, shell::MessageIcon) override {
    message_ = std::string(text);
    detail_ = {};
  }
  void ShowMessage(std::string_view text, shell::MessageIcon, const shell::MessageDetail& detail) override {
    message_ = std::string(text);
    detail_ = detail;
  }
  void RefreshProgressWindow(std::string_view, double percent) override;
  void PumpPendingMessages() override;
  bool StopRequested() override { return meter_.port().StopRequested(); }
  int64_t NowMilliseconds() override { return meter_.port().NowMilliseconds(); }

  const std::string& message() const { return message_; }
  const shell::MessageDetail& detail() const { return detail_; }

 private:
  StageMeter& meter_;
  shell::Tool* tool_ = nullptr;
  std::string message_;
  shell::MessageDetail detail_;
};

}  // namespace reelmake
