// The dialog front end of tonecast: the main dialog whose action button runs the
// program once on the file field.
#pragma once

#include "shell/dialog/dialog_core.h"

namespace tonecast {

// The program started without arguments: shows the dialog until it ends.
int RunDialogProgram(int argc, char** argv);

// The dialog's program half (control table and action), for the program and its tests.
shell::DialogProgram DialogProgram();

}  // namespace tonecast
