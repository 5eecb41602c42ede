/*
 * Starts bankcut with its command line and, as the build macros decide, with a dialog linked in,
 * one started as a program beside it, or none at all.
 */
#include "bankcut/bankcut_cli.h"
#include "shell/program_main.h"
#ifdef HAVE_DIALOGS
#include "bankcut/bankcut_dialog.h"
#endif

namespace {

#if defined(HAVE_DIALOGS)
constexpr shell::ProgramEntry kDialog = bankcut::RunDialogProgram;
#elif defined(DIALOG_PROGRAM_BESIDE)
int StartDialog(int argc, char** argv) { return shell::StartDialogProgramBeside(argc, argv, "bankcut"); }
constexpr shell::ProgramEntry kDialog = StartDialog;
#else
constexpr shell::ProgramEntry kDialog = nullptr;
#endif

}  // namespace

int main(int argc, char** argv) { return shell::RunProgram(argc, argv, "bankcut", bankcut::RunCommandLine, kDialog); }
