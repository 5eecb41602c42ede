// The Qt progress window of a long run: a modeless window owned by the main
// dialog with a text line and a "キャンセル" button. Cancel, the close box
// and Escape report a cancel once; the port then asks the run to stop and
// has the window removed.
#pragma once

#include <functional>

#include <QDialog>

class QLabel;
class QPushButton;

namespace shell {

class ProgressWindow : public QDialog {
  Q_OBJECT

 public:
  ProgressWindow(QWidget* owner, std::function<void()> on_cancel);

  void SetText(const QString& text);
  QString Text() const;
  QPushButton* CancelButton() const { return cancel_button_; }
  QLabel* TextLine() const { return text_line_; }

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Cancel();

  std::function<void()> on_cancel_;
  QLabel* text_line_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  bool cancelled_ = false;
};

}  // namespace shell
