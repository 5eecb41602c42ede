#include "tonecast/tonecast_cli.h"
#include "shell/program_main.h"
#ifdef HAVE_DIALOGS
#include "tonecast/tonecast_dialog.h"
#endif

int main(int argc, char** argv) {
#ifdef HAVE_DIALOGS
  return shell::RunProgram(argc, argv, "tonecast", tonecast::RunCommandLine, tonecast::RunDialogProgram);
#else
  return shell::RunProgram(argc, argv, "tonecast", tonecast::RunCommandLine, nullptr);
#endif
}
