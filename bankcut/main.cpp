#include "bankcut/bankcut_cli.h"
#include "shell/program_main.h"
#ifdef HAVE_DIALOGS
#include "bankcut/bankcut_dialog.h"
#endif

int main(int argc, char** argv) {
#ifdef HAVE_DIALOGS
  return shell::RunProgram(argc, argv, "bankcut", bankcut::RunCommandLine, bankcut::RunDialogProgram);
#else
  return shell::RunProgram(argc, argv, "bankcut", bankcut::RunCommandLine, nullptr);
#endif
}
