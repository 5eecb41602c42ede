#include "reelpack/reelpack_cli.h"
#include "shell/program_main.h"
#ifdef HAVE_DIALOGS
#include "reelpack/reelpack_dialog.h"
#endif

int main(int argc, char** argv) {
#ifdef HAVE_DIALOGS
  return shell::RunProgram(argc, argv, "reelpack", reelpack::RunCommandLine, reelpack::RunDialogProgram);
#else
  return shell::RunProgram(argc, argv, "reelpack", reelpack::RunCommandLine, nullptr);
#endif
}
