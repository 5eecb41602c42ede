/*
 * Hands the picbake entry points to shell::RunProgram, whose result becomes the exit code.
 */
#include "picbake/picbake_cli.h"
#include "shell/program_main.h"
#ifdef HAVE_DIALOGS
#include "picbake/picbake_dialog.h"
#endif

int main(int argc, char** argv) {
#ifdef HAVE_DIALOGS
  return shell::RunProgram(argc, argv, "picbake", picbake::RunCommandLine, picbake::RunDialogProgram);
#else
  // No dialog entry to pass: its header is included only under HAVE_DIALOGS.
  return shell::RunProgram(argc, argv, "picbake", picbake::RunCommandLine, nullptr);
#endif
}
