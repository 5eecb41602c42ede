#include <cstdio>
#include "bankcut/bankcut_cli.h"
#ifdef HAVE_DIALOGS
#include "bankcut/bankcut_dialog.h"
#endif
int main(int argc, char** argv) {
  if (argc > 1) return bankcut::RunCommandLine(argc, argv);
#ifdef HAVE_DIALOGS
  return bankcut::RunDialogProgram(argc, argv);
#else
  std::fputs("bankcut: this build has no dialogs; see bankcut --help for the command line\n", stderr);
  return 2;
#endif
}
