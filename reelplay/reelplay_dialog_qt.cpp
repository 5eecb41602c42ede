// The player window as a program on Qt: reelplay-dialog.
#include "reelplay/reelplay_dialog.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QTimer>

#include "reelplay/play_run.h"
#include "reelplay/player_window_qt.h"
#include "shell/console_port.h"
#include "shell/dialog/dialog_font.h"
#include "shell/dialog/dialog_program.h"
#include "shell/dialog/qt_message_filter.h"
#include "shell/dialog/qt_translations.h"
#include "shell/stop_signals.h"

namespace reelplay {

namespace {

constexpr int kStopWatchIntervalMs = 100;

void PrintNoDisplay() {
  std::fprintf(stderr,
               "reelplay: no display to open the player window on (DISPLAY is not set or cannot be reached);\n"
               "run \"reelplay --help\" to use the program from the command line\n");
}

// Until the application stands, a fatal Qt message can only mean that the
// window system could not be opened: say so and leave without an abort.
void StartUpMessages(QtMsgType type, const QMessageLogContext&, const QString&) {
  if (type != QtFatalMsg) return;
  PrintNoDisplay();
  std::_Exit(shell::kExitUsage);
}

// A stop request from outside closes a message box still open, then the window.
void StopWindowOnRequest(PlayerWindow& window) {
  shell::InstallStopSignals();
  auto* watch = new QTimer(&window);
  QObject::connect(watch, &QTimer::timeout, &window, [&window] {
    if (shell::StopSignalSeen() == 0) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != &window) {
      modal->close();
      return;
    }
    window.reject();
  });
  watch->start(kStopWatchIntervalMs);
}

}  // namespace

int RunDialogProgram(int argc, char** argv) {
  const std::optional<std::string> start_movie = PlayerStartMovie(std::vector<std::string>(argv + 1, argv + argc));
  if (!start_movie) return shell::UsageError(kProgramName, "the player window takes [--play] [MOVIE_FOLDER_OR_FILE]");
  if (!shell::DisplayAvailable(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("QT_QPA_PLATFORM"))) {
    PrintNoDisplay();
    return shell::kExitUsage;
  }
  int qt_argc = 1;
  shell::KeepQtNoiseOffStderr();
  QtMessageHandler previous = qInstallMessageHandler(StartUpMessages);
  QApplication application(qt_argc, argv);
  qInstallMessageHandler(previous);
  shell::UseLanguageOfEnvironment(application);
  application.setQuitOnLastWindowClosed(false);

  PlayerWindow window;
  StopWindowOnRequest(window);
  window.show();
  if (!start_movie->empty()) window.LoadMovie(shell::ToQString(*start_movie));
  window.exec();
  return shell::StopSignalSeen() != 0 ? shell::StopExitStatus() : shell::kExitSuccess;
}

}  // namespace reelplay
