#include "shell/dialog/dialog_program.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QTimer>

#include "shell/console_port.h"
#include "shell/dialog/main_dialog.h"
#include "shell/dialog/qt_message_filter.h"
#include "shell/dialog/qt_translations.h"
#include "shell/stop_signals.h"

namespace shell {

namespace {

bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

std::string g_program_name;
constexpr int kStopWatchIntervalMs = 100;

void PrintNoDisplay() {
  std::fprintf(stderr,
               "%s: no display to open the dialog on (DISPLAY is not set or cannot be reached);\n"
               "run \"%s --help\" to use the program from the command line\n",
               g_program_name.c_str(), g_program_name.c_str());
}

// Until the application stands, a fatal Qt message can only mean that the
// window system could not be opened: say so and leave without an abort.
void StartUpMessages(QtMsgType type, const QMessageLogContext&, const QString&) {
  if (type != QtFatalMsg) return;
  PrintNoDisplay();
  std::_Exit(kExitUsage);
}

// A stop request from outside (a termination request, a closed terminal,
// Ctrl-C in the terminal that started the dialog) closes the dialog as its
// close box would: a run under way is cancelled at its next checkpoint and
// message boxes still open are closed.
void StopDialogOnRequest(MainDialog& dialog) {
  InstallStopSignals();
  auto* watch = new QTimer(&dialog);
  QObject::connect(watch, &QTimer::timeout, &dialog, [&dialog] {
    if (StopSignalSeen() == 0) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != &dialog) {
      modal->close();
      return;
    }
    dialog.reject();
  });
  watch->start(kStopWatchIntervalMs);
}

}  // namespace

bool DisplayAvailable(const char* display, const char* wayland_display, const char* qpa_platform) {
  if (IsSet(qpa_platform)) {
    const std::string platform(qpa_platform);
    if (platform.starts_with("xcb")) return IsSet(display);
    if (platform.starts_with("wayland")) return IsSet(wayland_display);
    return true;  // offscreen, vnc, a frame buffer: Qt needs nothing from the environment
  }
  return IsSet(display) || IsSet(wayland_display);
}

int RunDialogProgram(int argc, char** argv, const DialogProgram& program) {
  g_program_name = std::string(program.spec->caption);
  if (!DisplayAvailable(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("QT_QPA_PLATFORM"))) {
    PrintNoDisplay();
    return kExitUsage;
  }
  int qt_argc = argc;
  KeepQtNoiseOffStderr();
  QtMessageHandler previous = qInstallMessageHandler(StartUpMessages);
  QApplication application(qt_argc, argv);
  qInstallMessageHandler(previous);
  UseLanguageOfEnvironment(application);
  application.setQuitOnLastWindowClosed(false);

  MainDialog dialog(program);
  StopDialogOnRequest(dialog);
  dialog.exec();
  return StopSignalSeen() != 0 ? StopExitStatus() : kExitSuccess;
}

}  // namespace shell
