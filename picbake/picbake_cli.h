// The command line of picbake:
//   picbake [--start N] [--end N] [--offset N] [--intermediate on|off]
//           [--colour A|B|C|D] [--scene 0|1|2|inf] [--output-dir DIR]
//           [--threads N] FILE
#pragma once

#include <string>
#include <vector>

#include "picbake/conversion_run.h"

namespace picbake {

inline constexpr int kMostThreads = 64;

struct ParsedCommandLine {
  ConversionSettings settings;
  int threads = 0;          // 1..kMostThreads; 0: one for each usable processor
  std::string usage_error;  // "" when the arguments are usable
};

// Reads the arguments after the program name. Numbers are read as the
// dialog reads its fields (text without digits reads 0).
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

int RunCommandLine(int argc, char** argv);

}  // namespace picbake
