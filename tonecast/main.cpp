/*
 * Starts tonecast through shell::RunProgram, handing it the command line entry and a dialog entry
 * chosen at build time: RunDialogProgram, a call of StartDialogProgramBeside, or null for none.
 */
#include "tonecast/tonecast_cli.h"
#include "shell/program_main.h"
#ifdef HAVE_DIALOGS
#include "tonecast/tonecast_dialog.h"
#endif

namespace {

#if defined(HAVE_DIALOGS)
constexpr shell::ProgramEntry kDialog = tonecast::RunDialogProgram;
#elif defined(DIALOG_PROGRAM_BESIDE)
int StartDialog(int argc, char** argv) { return shell::StartDialogProgramBeside(argc, argv, "tonecast"); }
constexpr shell::ProgramEntry kDialog = StartDialog;
#else
constexpr shell::ProgramEntry kDialog = nullptr;
#endif

}  // namespace

int main(int argc, char** argv) { return shell::RunProgram(argc, argv, "tonecast", tonecast::RunCommandLine, kDialog); }
