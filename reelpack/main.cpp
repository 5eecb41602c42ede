#include <cstdio>
#include "reelpack/reelpack_cli.h"
#ifdef HAVE_DIALOGS
#include "reelpack/reelpack_dialog.h"
#endif
int main(int argc, char** argv) {
  if (argc > 1) return reelpack::RunCommandLine(argc, argv);
#ifdef HAVE_DIALOGS
  return reelpack::RunDialogProgram(argc, argv);
#else
  std::fputs("reelpack: this build has no dialogs; see reelpack --help for the command line\n", stderr);
  return 2;
#endif
}
