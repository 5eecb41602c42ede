// Start-up of a program without arguments: the main dialog, shown modally;
// the program ends when it ends. One implementation per frame.
#pragma once

#include "shell/dialog/dialog_core.h"

namespace shell {

// Shows the program's main dialog and returns the exit status: 0 when the
// dialog has ended, the stop request's status when one closed it, 2 when no
// display can be opened (with a message on stderr).
int RunDialogProgram(int argc, char** argv, const DialogProgram& program);

// The Qt frame's check whether a window system can be reached, judged from
// the environment (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM) before Qt is
// asked, so a machine without a display gets a message instead of an abort.
// Null means unset.
bool DisplayAvailable(const char* display, const char* wayland_display, const char* qpa_platform);

}  // namespace shell
