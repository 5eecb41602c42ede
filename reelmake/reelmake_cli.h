// The command line of reelmake:
//   reelmake [--output-dir DIR] [--size WxH | --fit contain|cover|stretch]
//            [--start TIME] [--duration TIME] [--level 1..10] [--colour A|B|C|D]
//            [--scene 0|1|2|inf] [--intermediate on|off] [--keep-pictures] VIDEO
#pragma once

#include <string>
#include <vector>

#include "reelmake/make_run.h"
#include "reelmake/reelplay_finder.h"
#include "shell/option_parser.h"

namespace reelmake {

struct ParsedCommandLine {
  MakeSettings settings;
  shell::CommandLineRequest request = shell::CommandLineRequest::kRun;
  std::string usage_error;  // "" when the arguments are usable
  std::vector<std::string> videos;  // every video given, in order (settings.video is the first)
};

// The result folders of a batch of clips: OUTPUT/<the file's name without
// its extension>, a name given twice numbered -2, -3, ...
std::vector<std::string> BatchFolders(const std::string& output_folder, const std::vector<std::string>& videos);

// Reads the arguments after the program name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Exit status: 0 made, 1 a problem with the video or the output folder (one
// message), 2 usage error, 130 stopped with Ctrl-C (143, 129 other requests).
int RunCommandLine(int argc, char** argv);

// Started without arguments in a build without dialogs: says how to use it.
int RunWithoutArguments(int argc, char** argv);

}  // namespace reelmake
