// The Qt progress window of a long run: a modeless window owned by the main
// dialog, captioned with the program's name, with a text line, a bar beside
// it that shows the same share and a "キャンセル" button. Cancel, the close
// box and Escape report a cancel once; the port then asks the run to stop
// and has the window removed.
#pragma once

#include <functional>

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace shell {

class ProgressWindow : public QDialog {
  Q_OBJECT

 public:
  ProgressWindow(QWidget* owner, const QString& caption, std::function<void()> on_cancel);

  // The text line and the bar (percent 0 to 100).
  void SetProgress(const QString& text, double percent);
  QString Text() const;
  QPushButton* CancelButton() const { return cancel_button_; }
  QLabel* TextLine() const { return text_line_; }
  QProgressBar* Bar() const { return bar_; }

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Cancel();

  std::function<void()> on_cancel_;
  QLabel* text_line_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  bool cancelled_ = false;
};

}  // namespace shell
