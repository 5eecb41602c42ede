// The dialog front end of reelmake: the main dialog whose action button reads
// the settings and makes the movie once, with the progress window while it
// works; the summary is shown with the final message.
#pragma once

#include "shell/dialog/dialog_core.h"

namespace reelmake {

// The program started without arguments: shows the dialog until it ends.
int RunDialogProgram(int argc, char** argv);

// The dialog's program half (control table and action), for the program and its tests.
shell::DialogProgram DialogProgram();

}  // namespace reelmake
