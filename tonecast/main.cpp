#include <cstdio>
#include "tonecast/tonecast_cli.h"
#ifdef HAVE_DIALOGS
#include "tonecast/tonecast_dialog.h"
#endif
int main(int argc, char** argv) {
  if (argc > 1) return tonecast::RunCommandLine(argc, argv);
#ifdef HAVE_DIALOGS
  return tonecast::RunDialogProgram(argc, argv);
#else
  std::fputs("tonecast: this build has no dialogs; see tonecast --help for the command line\n", stderr);
  return 2;
#endif
}
