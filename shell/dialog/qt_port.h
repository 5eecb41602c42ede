// The dialogs' front end of a run: message boxes owned by the main dialog,
// the modeless progress window, and the message pump that keeps the windows
// answering during a long run. Tests replace the message box, the clock and
// add a hook at every pump.
#pragma once

#include <cstdint>
#include <functional>

#include <QPointer>
#include <QString>

#include "shell/dialog/progress_window.h"
#include "shell/port.h"

class QWidget;

namespace shell {

// What a test puts in the place of the user and the clock.
struct PortHooks {
  // Shows the run's message; empty: a real message box that waits for OK.
  std::function<void(const QString& caption, const QString& text, MessageIcon icon)> show_message;
  // Milliseconds of wall-clock time; empty: the steady clock.
  std::function<int64_t()> now_ms;
  // Runs at every pump, before the pending events are handled.
  std::function<void()> on_pump;
};

class QtPort : public Port {
 public:
  QtPort(QWidget* owner, QString program_name, PortHooks hooks);
  ~QtPort() override;

  // The progress values that the progress window's handlers set.
  void Bind(ProgressState& progress) { progress_ = &progress; }

  void ShowMessage(std::string_view text, MessageIcon icon) override;
  void OpenProgressWindow() override;
  void RefreshProgressWindow(std::string_view text, double percent) override;
  void CloseProgressWindow() override;
  void PumpPendingMessages() override;
  bool StopRequested() override;
  int64_t NowMilliseconds() override;

  // The run's current progress window, or null.
  ProgressWindow* CurrentProgressWindow() const { return window_; }
  // Deletes the progress window at once (the owner is going away).
  void DeleteProgressWindow();

 private:
  QWidget* owner_;
  QString program_name_;
  PortHooks hooks_;
  ProgressState* progress_ = nullptr;
  ProgressWindow* window_ = nullptr;
};

}  // namespace shell
