// Start-up of a program without arguments on Windows: the Win32 main dialog,
// shown modally in the program itself.
#include <windows.h>

#include "shell/console_port.h"
#include "shell/dialog/dialog_program.h"
#include "shell/dialog/win32/win32_dpi.h"
#include "shell/dialog/win32/win32_main_dialog.h"
#include "shell/message_language.h"
#include "shell/stop_signals.h"

namespace shell {

namespace {

// A program started from the desktop gets a console window of its own,
// which the dialog does not need; one started from a console keeps it (the
// console's Ctrl-C then closes the dialog like its close box).
void LeaveConsoleOfItsOwn() {
  DWORD processes[2] = {};
  if (GetConsoleProcessList(processes, 2) == 1) FreeConsole();
}

}  // namespace

int RunDialogProgram(int argc, char** argv, const DialogProgram& program) {
  (void)argc;
  (void)argv;
  LeaveConsoleOfItsOwn();
  MakeProcessDpiAware();
  SetDialogLanguage(LanguageFromEnvironment());
  Win32MainDialog dialog(program);
  dialog.CloseOnStopRequest();
  dialog.RunModal();
  return StopSignalSeen() != 0 ? StopExitStatus() : kExitSuccess;
}

// A window system is always there on Windows.
bool DisplayAvailable(const char*, const char*, const char*) { return true; }

}  // namespace shell
