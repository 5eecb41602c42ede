// The command line of reelplay:
//   reelplay [--frames DIR] [--sheet FILE.png] [--video FILE.mp4] [--check SERIES] FOLDER_OR_FILE
#pragma once

#include <string>
#include <vector>

#include "reelplay/play_run.h"

namespace reelplay {

struct ParsedCommandLine {
  PlaySettings settings;
  std::string usage_error;  // "" when the arguments are usable
};

// Reads the arguments after the program name (--help is handled before).
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Exit status: 0 played (and equal to the series when checked), 1 any other
// message, 2 usage error, 130 stopped with Ctrl-C (143, 129 other requests).
int RunCommandLine(int argc, char** argv);

// Started without arguments: there is no dialog, so say how to use it.
int RunWithoutArguments(int argc, char** argv);

}  // namespace reelplay
