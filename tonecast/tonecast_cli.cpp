#include "tonecast/tonecast_cli.h"

#include <string_view>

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
    "Ctrl-C (or a termination request) before wav.bin is written stops the run\n"
    "with 中止しました and writes nothing.\n"
    "Exit status: 0 success, 1 the run ended with any other message,\n"
    "             2 usage error (no file, more than one, unknown option),\n"
    "             130 stopped with Ctrl-C (143 termination request, 129 hang-up).\n";

}  // namespace

int RunCommandLine(int argc, char** argv) {
  return shell::RunFileCommand(argc, argv, "tonecast", shell::kSmallProgramWorkSlots, kHelp, "WAVE file", RunSoundConversion);
}

}  // namespace tonecast
