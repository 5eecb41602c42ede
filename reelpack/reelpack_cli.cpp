#include "reelpack/reelpack_cli.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "reelpack/build_run.h"
#include "reelpack/palette_order.h"
#include "shell/console_port.h"
#include "shell/text.h"
#include "shell/whole_file.h"

namespace reelpack {
namespace {

constexpr std::string_view kHelp =
    "usage: reelpack [--end N] [--width X] [--height Y] [--level 1..10] [--threads N] [--output-dir DIR]\n"
    "                FILE\n"
    "\n"
    "Turns the numbered S05 images 0000 to N into the movie stream \"mov.bin\" and\n"
    "its index \"IDX00.DAT\".\n"
    "\n"
    "  FILE              any image of the series, e.g. clip/0042.S05: its name without\n"
    "                    the last 8 characters is the series' prefix; frames are read\n"
    "                    as PREFIX0000.s05, PREFIX0001.s05, ... (letter case ignored)\n"
    "  --end N           number of the last frame, 0 to 7999 (default 0)\n"
    "  --width X         window width in pixels, even, 16 to 256 (default 184)\n"
    "  --height Y        window height in lines, 16 to 212 (default 138)\n"
    "  --level L         optimisation level 1 to 10: how many palette entries are\n"
    "                    reordered at once (default 3; 4 and above take much longer)\n"
    "  --threads N       threads searching the palette orders, 1 to 64 (default: the\n"
    "                    processors this process may run on, at most 2); the movie is\n"
    "                    the same with any number\n"
    "  --output-dir DIR  where mov.bin and IDX00.DAT are written (default: the\n"
    "                    current folder); existing files are replaced\n"
    "  -h, --help        this text\n"
    "\n"
    "Frames whose changes cannot be drawn within 2 ticks per source frame are dropped.\n"
    "A progress bar is shown on a terminal; Ctrl-C stops the run and writes nothing.\n"
    "\n"
    "Exit status: 0 when the movie was made (the message tells how many frames were\n"
    "kept), 1 when a setting, a frame or a write failed, 2 for a usage error,\n"
    "130 when stopped with Ctrl-C (143 a termination request, 129 a hang-up).\n"
    "mov.bin and IDX00.DAT belong together: both are replaced, or neither.\n";

static_assert(kMaxSearchThreads == 64, "the help text names the thread limit");

int UsageError(const std::string& problem) {
  std::fprintf(stderr, "reelpack: %s\nTry 'reelpack --help' for more information.\n", problem.c_str());
  return shell::kExitUsage;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  if (shell::WantsHelp(argc, argv)) {
    std::fputs(kHelp.data(), stdout);
    return shell::kExitSuccess;
  }
  MovieSettings settings;
  int search_threads = 0;  // 0: as many as the processors allow
  bool have_file = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    std::string_view option = arg;
    bool inline_value = false;
    if (arg.starts_with("--")) {
      if (size_t eq = arg.find('='); eq != std::string_view::npos) {
        option = arg.substr(0, eq);
        value = arg.substr(eq + 1);
        inline_value = true;
      }
    }
    auto take_value = [&]() -> bool {
      if (inline_value) return true;
      if (i + 1 >= argc) return false;
      value = argv[++i];
      return true;
    };
    if (option == "--end" || option == "--width" || option == "--height" || option == "--level" ||
        option == "--threads" || option == "--output-dir") {
      if (!take_value()) return UsageError(std::string(option) + " needs a value");
      if (option == "--end") settings.end_number = shell::ReadNumber(value);
      if (option == "--width") settings.window_width = shell::ReadNumber(value);
      if (option == "--height") settings.window_height = shell::ReadNumber(value);
      if (option == "--level") {
        int level = shell::ReadNumber(value);
        if (level < 1 || level > kMaxLevel) return UsageError("--level must be 1 to 10");
        settings.optimisation_level = level;
      }
      if (option == "--threads") {
        int threads = shell::ReadNumber(value);
        if (threads < 1 || threads > kMaxSearchThreads) {
          return UsageError("--threads must be 1 to " + std::to_string(kMaxSearchThreads));
        }
        search_threads = threads;
      }
      if (option == "--output-dir") {
        settings.output_folder = std::string(value);
        if (!shell::IsFolder(settings.output_folder)) return UsageError("no such folder: " + settings.output_folder);
      }
    } else if (arg.starts_with("--") && arg.size() > 2) {
      return UsageError("unknown option " + std::string(arg));
    } else if (!have_file) {
      settings.file_field = std::string(arg);
      have_file = true;
    } else {
      return UsageError("only one FILE may be given");
    }
  }
  if (!have_file) return UsageError("no FILE given");
  // Read when the run makes its search, which happens once per process.
  SetSearchThreads(search_threads);

  bool end_in_range = settings.end_number >= 0 && settings.end_number < 8000;
  shell::ConsolePort port(end_in_range ? settings.end_number + 1 : 0);
  shell::Tool tool(kProgramName, kWorkSlots, port);
  port.Attach(tool);
  shell::RunOutcome outcome = RunMovieBuild(settings, tool);
  return port.Finish(outcome);
}

}  // namespace reelpack
