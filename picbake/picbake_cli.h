// The command line of picbake:
//   picbake [--start N] [--end N] [--offset N] [--intermediate on|off]
//           [--colour A|B|C|D] [--scene 0|1|2|inf] [--output-dir DIR] FILE
#pragma once

#include <string>
#include <vector>

#include "picbake/conversion_run.h"

namespace picbake {

struct ParsedCommandLine {
  ConversionSettings settings;
  std::string usage_error;  // "" when the arguments are usable
};

// Reads the arguments after the program name. Numbers are read as the
// dialog reads its fields (text without digits reads 0).
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

int RunCommandLine(int argc, char** argv);

}  // namespace picbake
