#include <unistd.h>

#include <string>
#include <vector>

#include "shell/program_main.h"

namespace shell {

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

void PrepareTerminal() {}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

}  // namespace shell
