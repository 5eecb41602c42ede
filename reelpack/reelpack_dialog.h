// The dialog front end of reelpack: the main dialog whose action button reads the
// settings and runs the program once, with the progress window while it works.
#pragma once

#include "shell/dialog/dialog_core.h"

namespace reelpack {

// The program started without arguments: shows the dialog until it ends.
int RunDialogProgram(int argc, char** argv);

// The dialog's program half (control table and action), for the program and its tests.
shell::DialogProgram DialogProgram();

}  // namespace reelpack
