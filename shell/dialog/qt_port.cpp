/*
 * Connects a run to Qt: messages, the progress window, the event pump, stop signals and the clock.
 * Hooks that are set replace the message box and the clock, while the pump hook runs in addition
 * to the real pump.
 */
#include "shell/dialog/qt_port.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "shell/dialog/dialog_font.h"
#include "shell/stop_signals.h"

namespace shell {

QtPort::QtPort(QWidget* owner, QString program_name, PortHooks hooks)
    : owner_(owner), program_name_(std::move(program_name)), hooks_(std::move(hooks)) {}

QtPort::~QtPort() { DeleteProgressWindow(); }

void QtPort::ShowMessage(std::string_view text, MessageIcon icon) {
  const QString message = ToQString(text);
  if (hooks_.show_message) {
    hooks_.show_message(program_name_, message, icon);
    return;
  }
  QMessageBox box(icon == MessageIcon::kWarning ? QMessageBox::Warning : QMessageBox::NoIcon,
                  program_name_, message, QMessageBox::Ok, owner_);
  box.exec();
}

void QtPort::OpenProgressWindow() {
  // Bind must come first: without a progress state no window opens.
  if (progress_ == nullptr) return;
  // At most one progress window exists at a time.
  DeleteProgressWindow();
  window_ = new ProgressWindow(owner_, *progress_, [this] { window_ = nullptr; });
  window_->show();
}

void QtPort::RefreshProgressWindow(std::string_view text, double percent) {
  (void)percent;
  if (window_ == nullptr) return;
  window_->SetText(ToQString(text));
}

void QtPort::CloseProgressWindow() {
  if (window_ != nullptr) window_->Destroy();
}

void QtPort::DeleteProgressWindow() {
  if (window_ == nullptr) return;
  // Kept in a local because the handler given to the window sets window_ to null.
  ProgressWindow* window = window_;
  window->Destroy();
  delete window;
}

void QtPort::PumpPendingMessages() {
  if (hooks_.on_pump) hooks_.on_pump();
  // Handlers run in here, so window_ may have changed when this returns.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool QtPort::StopRequested() { return StopSignalSeen() != 0; }

int64_t QtPort::NowMilliseconds() {
  if (hooks_.now_ms) return hooks_.now_ms();
  return Port::NowMilliseconds();
}

}  // namespace shell
