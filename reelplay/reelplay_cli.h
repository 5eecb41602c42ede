// The command line of reelplay:
//   reelplay [--frames DIR] [--sheet FILE.png] [--video FILE.mp4] [--check SERIES] FOLDER_OR_FILE
//   reelplay [--play [FOLDER_OR_FILE]]      the player window
#pragma once

#include <string>
#include <vector>

#include "reelplay/play_run.h"
#include "shell/option_parser.h"

namespace reelplay {

struct ParsedCommandLine {
  PlaySettings settings;
  shell::CommandLineRequest request = shell::CommandLineRequest::kRun;
  std::string usage_error;  // "" when the arguments are usable
};

// Reads the arguments after the program name ("--play" first is handled before).
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Exit status: 0 played (and equal to the series when checked), 1 any other
// message, 2 usage error, 130 stopped with Ctrl-C (143, 129 other requests).
int RunCommandLine(int argc, char** argv);

// Whether the arguments ask for the player window: "--play" first. Then
// PlayerArgumentsProblem says what is wrong with the rest ("" for at most one
// movie folder or file).
bool AsksForPlayer(int argc, char** argv);
std::string PlayerArgumentsProblem(int argc, char** argv);

// "--play" in a build without the player window: says so (exit status 2).
int NoPlayerWindow(int argc, char** argv);

}  // namespace reelplay
