// The start of every program: arguments as UTF-8 (on Windows they are read
// from the wide command line, whatever the console's code page), the
// terminal made ready for UTF-8 text, then the command line when there are
// arguments, else the dialog.
#pragma once

#include <string_view>

namespace shell {

using ProgramEntry = int (*)(int argc, char** argv);

// dialog may be null in a build without dialogs: then the program says so.
int RunProgram(int argc, char** argv, std::string_view name, ProgramEntry command_line, ProgramEntry dialog);

// Where the dialog is a program of its own (PROGRAM-dialog in this program's
// folder, so the command line never loads the dialog toolkit): starts it in
// this process's place, with the arguments after the program name. Returns
// only when it cannot be started.
int StartDialogProgramBeside(int argc, char** argv, std::string_view name);

// Whether standard error is a terminal (the progress bar is drawn only there).
bool StandardErrorIsTerminal();

}  // namespace shell
