#include "reelplay/reelplay_cli.h"
#include "shell/program_main.h"

int main(int argc, char** argv) {
  return shell::RunProgram(argc, argv, reelplay::kProgramName, reelplay::RunCommandLine, reelplay::RunWithoutArguments);
}
