// Start-up of a program without arguments: the main dialog, shown modally;
// the program ends when it ends.
#pragma once

#include "shell/dialog/main_dialog.h"

namespace shell {

// Whether a window system can be reached, judged from the environment
// (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM) before Qt is asked, so a
// machine without a display gets a message instead of an abort. Null means unset.
bool DisplayAvailable(const char* display, const char* wayland_display, const char* qpa_platform);

// Shows the program's main dialog and returns the exit status: 0 when the
// dialog has ended, 2 when no display can be opened (with a message on stderr).
int RunDialogProgram(int argc, char** argv, const DialogProgram& program);

}  // namespace shell
