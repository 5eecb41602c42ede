#include <cstdio>
#include "picbake/picbake_cli.h"
#ifdef HAVE_DIALOGS
#include "picbake/picbake_dialog.h"
#endif
int main(int argc, char** argv) {
  if (argc > 1) return picbake::RunCommandLine(argc, argv);
#ifdef HAVE_DIALOGS
  return picbake::RunDialogProgram(argc, argv);
#else
  std::fputs("picbake: this build has no dialogs; see picbake --help for the command line\n", stderr);
  return 2;
#endif
}
