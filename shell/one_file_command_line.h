// The command line of a program that reads one named file and writes beside
// it (tonecast, bankcut): the arguments read, --help, --version and usage
// errors answered, the run made on the console, its summary printed after a
// success.
#pragma once

#include <string>
#include <string_view>

#include "shell/port.h"

namespace shell {

struct OneFileProgram {
  std::string_view name;
  std::string_view operand_kind;  // what the file is, in Japanese, for the messages ("WAVEファイル")
  std::string_view help;
  // The file the run is given for the operand typed; null: the operand itself.
  std::string (*file_of)(const std::string& operand) = nullptr;
  RunOutcome (*run)(std::string_view file, Tool& tool) = nullptr;
  // The line printed on stdout after a success; "" for none.
  std::string (*summary)(std::string_view file) = nullptr;
};

// Gives the program's exit status.
int RunOneFileCommandLine(int argc, char** argv, const OneFileProgram& program);

}  // namespace shell
