/*
 * Passes the command line to shell::RunProgram with two entry points, RunCommandLine and kDialog,
 * the latter fixed at compile time by the build's macros.
 */
#include "reelmake/reelmake_cli.h"
#include "shell/program_main.h"
#ifdef HAVE_DIALOGS
#include "reelmake/reelmake_dialog.h"
#endif

namespace {

#if defined(HAVE_DIALOGS)
// HAVE_DIALOGS is tested first, so it wins when DIALOG_PROGRAM_BESIDE is defined too.
constexpr shell::ProgramEntry kDialog = reelmake::RunDialogProgram;
#elif defined(DIALOG_PROGRAM_BESIDE)
int StartDialog(int argc, char** argv) { return shell::StartDialogProgramBeside(argc, argv, "reelmake"); }
constexpr shell::ProgramEntry kDialog = StartDialog;
#else
// Each branch must define kDialog, since main names it unconditionally.
constexpr shell::ProgramEntry kDialog = reelmake::RunWithoutArguments;
#endif

}  // namespace

int main(int argc, char** argv) {
  return shell::RunProgram(argc, argv, reelmake::kProgramName, reelmake::RunCommandLine, kDialog);
}
