#include "shell/dialog/progress_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "shell/dialog/control_table.h"
#include "shell/dialog/dialog_font.h"

namespace shell {

ProgressWindow::ProgressWindow(QWidget* owner, std::function<void()> on_cancel)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      on_cancel_(std::move(on_cancel)) {
  setObjectName(QStringLiteral("progress_window"));
  setModal(false);
  setWindowTitle(ToQString(kProgressCaption));
  setFont(DialogFont(kProgressWindowPoints));
  const DialogBaseUnits base = BaseUnitsOf(font());
  setFixedSize(HorizontalPixels(kProgressWidth, base), VerticalPixels(kProgressHeight, base));

  const ControlSpec& line = kProgressControls[0];
  text_line_ = new QLabel(this);
  text_line_->setObjectName(QStringLiteral("progress_text"));
  text_line_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text_line_->setGeometry(ToPixels(line, base));

  const ControlSpec& button = kProgressControls[1];
  cancel_button_ = new QPushButton(ToQString(button.text), this);
  cancel_button_->setObjectName(QStringLiteral("progress_cancel"));
  cancel_button_->setAutoDefault(false);
  cancel_button_->setGeometry(ToPixels(button, base));
  connect(cancel_button_, &QPushButton::clicked, this, &ProgressWindow::Cancel);
}

void ProgressWindow::SetText(const QString& text) { text_line_->setText(text); }

QString ProgressWindow::Text() const { return text_line_->text(); }

void ProgressWindow::Cancel() {
  if (cancelled_) return;
  cancelled_ = true;
  if (on_cancel_) on_cancel_();
}

// Escape gives the cancel command, like the button.
void ProgressWindow::reject() { Cancel(); }

void ProgressWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  Cancel();
}

}  // namespace shell
