#include "tonecast/tonecast_cli.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "shell/console_port.h"
#include "shell/file_system.h"
#include "shell/option_parser.h"
#include "shell/text.h"
#include "shell/whole_file.h"
#include "shell/work_memory.h"
#include "tonecast/sound_run.h"

namespace tonecast {
namespace {

constexpr std::string_view kProgram = "tonecast";

constexpr std::string_view kHelp =
    "usage: tonecast [--] FILE.wav\n"
    "\n"
    "Converts a PCM WAVE file sampled at 15700 Hz (8 or 16 bits, mono or stereo)\n"
    "into the sound stream wav.bin: one unsigned 8-bit mono sample per sample\n"
    "frame (stereo averaged, 16-bit rounded to 8 bits), no header.\n"
    "\n"
    "FILE.wav  the WAVE file; its name must end in .wav (any letter case). A bare\n"
    "          name is a file in the current folder. White space at the end of\n"
    "          the argument is ignored. The format and data chunks must start\n"
    "          within the first 1024 bytes.\n"
    "\n"
    "Output:   wav.bin in the folder of FILE.wav, replaced whole if it exists.\n"
    "          There are no other settings.\n"
    "\n"
    "  -h, --help     this text\n"
    "  -V, --version  the program's name and version\n"
    "\n"
    "The run ends with one message: on stdout when it succeeded (終了しました),\n"
    "followed by a line that says what was written where; on stderr otherwise.\n"
    "Ctrl-C (or a termination request) before wav.bin is written stops the run\n"
    "with 中止しました and writes nothing.\n"
    "Exit status: 0 success, 1 the run ended with any other message,\n"
    "             2 usage error (no file, more than one, unknown option),\n"
    "             130 stopped with Ctrl-C (143 termination request, 129 hang-up).\n";

constexpr std::string_view kCurrentFolder = "./";
constexpr std::string_view kSoundStreamName = "wav.bin";
constexpr int32_t kTenths = 10;

// The run writes wav.bin beside the WAVE file and needs the file's folder in
// its name: a bare name is one in the current folder.
std::string WithItsFolder(const std::string& file) {
  const std::string_view trimmed = shell::TrimTrailingWhiteSpace(file);
  bool names_folder = false;
  for (char c : trimmed) names_folder = names_folder || shell::IsPathSeparator(c);
#ifdef _WIN32
  names_folder = names_folder || trimmed.find(':') != std::string_view::npos;  // "C:voice.wav"
#endif
  if (names_folder || trimmed.empty()) return file;
  return std::string(kCurrentFolder) + file;
}

// "tonecast: wrote wav.bin (47100 samples, 3.0 seconds at 15700 samples a
// second) in sound/"; nothing
// when the file cannot be measured.
std::string Summary(const std::string& file) {
  const std::string_view path = shell::TrimTrailingWhiteSpace(file);
  const std::string_view folder = path.substr(0, shell::file_system::NameStart(path));
  const std::string output = std::string(folder) + std::string(kSoundStreamName);
  int32_t samples = 0;
  if (!shell::MeasureFile(output, samples).empty()) return {};
  const int64_t tenths = (int64_t{samples} * kTenths + kRequiredRate / 2) / kRequiredRate;
  const std::string where = folder == kCurrentFolder ? std::string("the current folder") : std::string(folder);
  return std::string(kProgram) + ": wrote " + std::string(kSoundStreamName) + " (" + std::to_string(samples) +
         (samples == 1 ? " sample, " : " samples, ") + std::to_string(tenths / kTenths) + "." + std::to_string(tenths % kTenths) +
         " seconds at " + std::to_string(kRequiredRate) + " samples a second) in " + where;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  const shell::CommandLineForm form{kProgram, "WAVE file", {}};
  const shell::ParsedArguments parsed = shell::ParseArguments(std::vector<std::string>(argv + 1, argv + argc), form);
  if (const auto status = shell::AnswerWithoutRun(parsed.request, parsed.usage_error, kProgram, kHelp)) {
    return *status;
  }
  const std::string file = WithItsFolder(parsed.operand);
  shell::ConsolePort port;
  shell::Tool tool(kProgram, shell::kSmallProgramWorkSlots, port);
  port.Attach(tool);
  const shell::RunOutcome outcome = RunSoundConversion(file, tool);
  const int status = port.Finish(outcome);
  if (outcome == shell::RunOutcome::kSucceeded) {
    if (const std::string summary = Summary(file); !summary.empty()) std::printf("%s\n", summary.c_str());
  }
  return status;
}

}  // namespace tonecast
