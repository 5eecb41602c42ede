// The progress window of a long run: a modeless window owned by the main
// dialog with a text line and a "キャンセル" button. Cancel, the close box,
// Escape and its destruction all ask the run to stop; Cancel and close also
// remove the window.
#pragma once

#include <functional>

#include <QDialog>

#include "shell/port.h"

class QLabel;
class QPushButton;

namespace shell {

class ProgressWindow : public QDialog {
  Q_OBJECT

 public:
  // on_gone runs once, when the window stops being the run's progress window.
  ProgressWindow(QWidget* owner, ProgressState& progress, std::function<void()> on_gone);
  ~ProgressWindow() override;

  void SetText(const QString& text);
  QString Text() const;
  QPushButton* CancelButton() const { return cancel_button_; }

  // Sets the cancel request, stops being the current window, hides and
  // deletes itself once control is back in the event loop.
  void Destroy();
  bool IsGone() const { return gone_; }

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void LeaveRun();

  ProgressState& progress_;
  std::function<void()> on_gone_;
  QLabel* text_line_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  bool gone_ = false;
};

}  // namespace shell
