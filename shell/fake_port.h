// A front end for tests: records every message and progress refresh, runs a
// clock that the test controls, and can ask for a cancel at a chosen pump.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/port.h"

namespace shell {

class FakePort : public Port {
 public:
  struct Message {
    std::string text;
    MessageIcon icon;
    MessageDetail detail;
  };

  void ShowMessage(std::string_view text, MessageIcon icon) override { ShowMessage(text, icon, MessageDetail{}); }
  void ShowMessage(std::string_view text, MessageIcon icon, const MessageDetail& detail) override {
    messages.push_back({std::string(text), icon, detail});
  }
  void OpenProgressWindow() override {
    ++windows_opened;
    window_open = true;
  }
  void RefreshProgressWindow(std::string_view text, double) override {
    if (window_open) refreshes.emplace_back(text);
  }
  void CloseProgressWindow() override { window_open = false; }
  void PumpPendingMessages() override {
    ++pumps;
    if (on_pump) on_pump();
  }
  bool StopRequested() override { return stop_requested && stop_requested(); }
  // Each reading advances the clock by step_ms, so a test decides how much
  // time a unit of work seems to take.
  int64_t NowMilliseconds() override {
    now_ms += step_ms;
    return now_ms;
  }

  // The last message shown, or "" when none was.
  std::string LastText() const { return messages.empty() ? std::string() : messages.back().text; }
  // The detail of the last message shown, empty when none was.
  MessageDetail LastDetail() const { return messages.empty() ? MessageDetail{} : messages.back().detail; }

  std::vector<Message> messages;
  std::vector<std::string> refreshes;
  int windows_opened = 0;
  bool window_open = false;
  int pumps = 0;
  int64_t now_ms = 0;
  int64_t step_ms = 0;
  std::function<void()> on_pump;
  // Answers StopRequested (from any thread: keep it thread-safe); none: never.
  std::function<bool()> stop_requested;
};

}  // namespace shell
