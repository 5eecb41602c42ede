#include "tonecast/tonecast_cli.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "shell/console_port.h"
#include "shell/work_memory.h"
#include "tonecast/sound_run.h"

namespace tonecast {
namespace {

constexpr const char* kHelp =
    "usage: tonecast [--] FILE.wav\n"
    "\n"
    "Converts a PCM WAVE file sampled at 15700 Hz (8 or 16 bits, mono or stereo)\n"
    "into the sound stream wav.bin: one unsigned 8-bit mono sample per sample\n"
    "frame (stereo averaged, 16-bit rounded to 8 bits), no header.\n"
    "\n"
    "FILE.wav  the WAVE file; its name must end in .wav (any letter case) and it\n"
    "          must name its folder (./voice.wav for the current one). White\n"
    "          space at the end of the argument is ignored. The format and data\n"
    "          chunks must start within the first 1024 bytes.\n"
    "\n"
    "Output:   wav.bin in the folder of FILE.wav, replaced whole if it exists.\n"
    "          There are no other settings.\n"
    "\n"
    "The run ends with one message: on stdout when it succeeded (終了しました),\n"
    "on stderr otherwise.\n"
    "Exit status: 0 success, 1 the run ended with any other message,\n"
    "             2 usage error (no file, more than one, unknown option).\n";

int UsageError(const char* problem) {
  std::fprintf(stderr, "tonecast: %s\nTry 'tonecast --help' for more information.\n", problem);
  return shell::kExitUsage;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  if (shell::WantsHelp(argc, argv)) {
    std::fputs(kHelp, stdout);
    return shell::kExitSuccess;
  }
  std::vector<std::string_view> files;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (!options_ended && arg == "--") {
      options_ended = true;
    } else if (!options_ended && arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option");
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) return UsageError("no WAVE file given");
  if (files.size() > 1) return UsageError("give exactly one WAVE file");

  shell::ConsolePort port;
  shell::Tool tool("tonecast", shell::kSmallProgramWorkSlots, port);
  port.Attach(tool);
  shell::RunOutcome outcome = RunSoundConversion(files.front(), tool);
  return port.Finish(outcome);
}

}  // namespace tonecast
