// The dialog front end of reelmake: the main dialog whose action button reads
// the settings and makes the movie once, with the progress window while it
// works; the summary is shown with the final message.
#pragma once

#include <string>

#include "reelmake/make_run.h"
#include "shell/dialog/dialog_core.h"

namespace reelmake {

// The settings as the dialog's fields, buttons and lists show them: "" or
// what is wrong with the first field that cannot be read.
std::string ReadDialogSettings(const shell::DialogFields& dialog, MakeSettings& settings);

// A text of a run as the dialog shows it (given in the dialog language): the
// command line's options it names are called by the dialog's fields.
std::string NamedByFields(std::string_view text);

// The program started without arguments: shows the dialog until it ends.
int RunDialogProgram(int argc, char** argv);

// The dialog's program half (control table and action), for the program and its tests.
shell::DialogProgram DialogProgram();

}  // namespace reelmake
