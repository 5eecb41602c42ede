/*
 * Builds the progress window from the control table and leads its button, Escape and close box to
 * one cancel callback. The constructor sets the font before anything is measured, because the base
 * units that turn table units into pixels come from it. After that the window only shows what
 * SetProgress gives it and reports a cancel at most once.
 */
#include "shell/dialog/progress_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "shell/dialog/control_table.h"
#include "shell/dialog/dialog_core.h"
#include "shell/dialog/dialog_font.h"
#include "shell/dialog/main_dialog.h"
#include "shell/message_language.h"

namespace shell {

ProgressWindow::ProgressWindow(QWidget* owner, const QString& caption, std::function<void()> on_cancel)
    : QDialog(owner, kFixedSizeWindowFlags), on_cancel_(std::move(on_cancel)) {
  setObjectName(QStringLiteral("progress_window"));
  setModal(false);
  setWindowTitle(caption);
  setFont(DialogFont(kProgressWindowPoints));
  const DialogBaseUnits base = BaseUnitsOf(font());
  setFixedSize(HorizontalPixels(kProgressWidth, base), VerticalPixels(kProgressHeight, base));

  // The table's order counts: entry 0 is the text line, entry 1 the button.
  const ControlSpec& line = kProgressControls[0];
  text_line_ = new QLabel(this);
  text_line_->setObjectName(QStringLiteral("progress_text"));
  text_line_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text_line_->setGeometry(ToPixels(line, base));

  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("progress_bar"));
  bar_->setRange(0, kProgressBarSteps);
  bar_->setValue(0);
  bar_->setTextVisible(false);  // the text line says the share already
  bar_->setGeometry(ToPixels(kProgressBar, base));

  const ControlSpec& button = kProgressControls[1];
  cancel_button_ = new QPushButton(ToQString(DialogText(button.text)), this);
  cancel_button_->setObjectName(QStringLiteral("progress_cancel"));
  // A QDialog would otherwise let Enter press this button and cancel the run.
  cancel_button_->setAutoDefault(false);
  cancel_button_->setGeometry(ToPixels(button, base));
  connect(cancel_button_, &QPushButton::clicked, this, &ProgressWindow::Cancel);
}

void ProgressWindow::SetProgress(const QString& text, double percent) {
  text_line_->setText(text);
  bar_->setValue(ProgressBarPosition(percent));
}

QString ProgressWindow::Text() const { return text_line_->text(); }

void ProgressWindow::Cancel() {
  if (cancelled_) return;
  // Set before the callback, so a callback that leads back here returns at once.
  cancelled_ = true;
  if (on_cancel_) on_cancel_();
}

// Escape gives the cancel command, like the button.
void ProgressWindow::reject() { Cancel(); }

void ProgressWindow::closeEvent(QCloseEvent* event) {
  // Accepting lets the window close; Escape, by contrast, only reports the cancel and hides
  // nothing itself.
  event->accept();
  Cancel();
}

}  // namespace shell
