// The player window on Windows, opened by reelplay itself when it is given
// no arguments or "--play [MOVIE]".
#include <windows.h>

#include "reelplay/play_run.h"
#include "reelplay/player_window_win32.h"
#include "reelplay/reelplay_dialog.h"
#include "shell/console_port.h"
#include "shell/dialog/win32/win32_dpi.h"
#include "shell/message_language.h"
#include "shell/stop_signals.h"

namespace reelplay {

int RunDialogProgram(int argc, char** argv) {
  const std::optional<std::string> start_movie = PlayerStartMovie(std::vector<std::string>(argv + 1, argv + argc));
  if (!start_movie) return shell::UsageError(kProgramName, "the player window takes [--play] [MOVIE_FOLDER_OR_FILE]");
  // A program started from the desktop gets a console window of its own,
  // which the window does not need; one started from a console keeps it.
  DWORD processes[2] = {};
  if (GetConsoleProcessList(processes, 2) == 1) FreeConsole();
  shell::MakeProcessDpiAware();
  shell::SetDialogLanguage(shell::LanguageFromEnvironment());
  PlayerWindow window;
  window.CloseOnStopRequest();
  window.Show();
  if (!start_movie->empty()) window.Core().LoadMovie(*start_movie);
  window.RunModal();
  return shell::StopSignalSeen() != 0 ? shell::StopExitStatus() : shell::kExitSuccess;
}

}  // namespace reelplay
