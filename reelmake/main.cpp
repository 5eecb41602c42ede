#include "reelmake/reelmake_cli.h"
#include "shell/program_main.h"

int main(int argc, char** argv) {
  return shell::RunProgram(argc, argv, reelmake::kProgramName, reelmake::RunCommandLine, reelmake::RunWithoutArguments);
}
