/*
 * Passes the process arguments to shell::RunProgram with the command-line runner and a dialog
 * entry chosen at compile time: linked in, started through the shell, or null when neither macro
 * is defined.
 */
#include "reelpack/reelpack_cli.h"
#include "shell/program_main.h"
#ifdef HAVE_DIALOGS
#include "reelpack/reelpack_dialog.h"
#endif

namespace {

#if defined(HAVE_DIALOGS)
constexpr shell::ProgramEntry kDialog = reelpack::RunDialogProgram;
#elif defined(DIALOG_PROGRAM_BESIDE)
int StartDialog(int argc, char** argv) { return shell::StartDialogProgramBeside(argc, argv, "reelpack"); }
constexpr shell::ProgramEntry kDialog = StartDialog;
#else
constexpr shell::ProgramEntry kDialog = nullptr;
#endif

}  // namespace

int main(int argc, char** argv) { return shell::RunProgram(argc, argv, "reelpack", reelpack::RunCommandLine, kDialog); }
