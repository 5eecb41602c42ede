#include "reelmake/reelmake_cli.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "picbake/scene_judgement.h"
#include "reelmake/clip_time.h"
#include "shell/console_port.h"
#include "shell/option_parser.h"
#include "shell/work_memory.h"

namespace reelmake {
namespace {

constexpr int kLeastLevel = 1, kMostLevel = 10;

constexpr const char* kHelp =
    "usage: reelmake [--output-dir DIR] [--size WxH | --fit contain|cover|stretch]\n"
    "                [--start TIME] [--duration TIME] [--level 1..10]\n"
    "                [--colour A|B|C|D] [--scene 0|1|2|inf] [--intermediate on|off]\n"
    "                [--keep-pictures] [--] VIDEO\n"
    "\n"
    "Turns a video file (any that FFmpeg's libraries read: MP4, MKV, AVI, MOV,\n"
    "WebM ...) into the finished movie in one go: pictures, screens, movie,\n"
    "sound and pieces, as picbake, reelpack, tonecast and bankcut make them.\n"
    "\n"
    "What it makes in DIR:\n"
    "  screens/   0000.S05 ... and the previews TES_0000.bmp ... (picbake)\n"
    "  movie/     mov.bin and IDX00.DAT (reelpack, the window equal to the\n"
    "             picture size), sound.wav and wav.bin (tonecast), and the\n"
    "             pieces mov00.BIN ..., wav00.BIN ... (bankcut)\n"
    "  pictures/  frame0000.bmp ..., the 24-bit pictures, only with\n"
    "             --keep-pictures\n"
    "Pictures are taken at exactly 30 a second of the clip's time (the movie\n"
    "shows one every 2 ticks of 1/60 s), by the frames' presentation times, so\n"
    "clips at 24, 25, 50 or 60 frames a second, or at a varying rate, keep their\n"
    "timing. The sound is the clip's first sound track mixed to mono and\n"
    "resampled to 15700 samples a second, 16-bit, cut or padded with silence to\n"
    "the pictures' length; a clip without sound gets silence, and the summary\n"
    "says so.\n"
    "\n"
    "options (defaults in brackets):\n"
    "  --output-dir DIR      where the results go, made when missing [the\n"
    "                        current folder]\n"
    "  --fit contain|cover|stretch\n"
    "                        contain: the largest picture within 256 x 212 that\n"
    "                        keeps the clip's shape as shown (its pixel shape\n"
    "                        honoured), width a multiple of 4, e.g. 256 x 144\n"
    "                        for 16:9, 256 x 192 for 4:3; cover: 256 x 212\n"
    "                        filled, the edges beyond that shape cut off;\n"
    "                        stretch: 256 x 212, the shape not kept [contain]\n"
    "  --size WxH            this picture size instead, the whole frame scaled to\n"
    "                        it: width a multiple of 4 from 16 to 256, height 16\n"
    "                        to 212 (not with --fit)\n"
    "  --start TIME          clip time of the first picture [0]\n"
    "  --duration TIME       how much of the clip to take [up to its end]\n"
    "                        TIME is SECONDS, M:SS or H:MM:SS, seconds with an\n"
    "                        optional fraction: 90, 1:30, 0:01:30.5\n"
    "  --level 1..10         reelpack's optimisation level [3]\n"
    "  --colour A|B|C|D      picbake's colour mode: A counts pixels, B favours\n"
    "                        rare colours strongly, C less so, D measures colour\n"
    "                        distance plainly [A]\n"
    "  --scene 0|1|2|inf     picbake's scene limit: how much neighbouring\n"
    "                        pictures may differ and still share a palette [1]\n"
    "  --intermediate on|off picbake's intermediate colours [on]\n"
    "  --keep-pictures       keep the BMP pictures in DIR/pictures\n"
    "  -h, --help            this text\n"
    "  -V, --version         the program's name and version\n"
    "A value follows its option as the next argument or after '='\n"
    "(--start=1:30). \"--\" ends the options.\n"
    "\n"
    "Limits, checked before any work: a movie holds at most 8000 pictures\n"
    "(4:26.7 at 30 a second); a longer clip is refused with its length, and\n"
    "--start and --duration choose a part of it.\n"
    "\n"
    "Everything is made in a hidden folder inside DIR and put in place only when\n"
    "complete: a bad video, a failing stage or Ctrl-C leaves no pieces, and an\n"
    "earlier result in DIR stays whole until the new one replaces it. One\n"
    "progress bar shows the stage, the elapsed and the remaining time on a\n"
    "terminal. At the end a summary tells the picture size and window, the\n"
    "pictures made, the frames the movie keeps (and the seconds where fewer than\n"
    "15 are shown), the stream against its 12 MiB limit, the pieces and where\n"
    "they are, and how to watch them with reelplay.\n"
    "\n"
    "exit status: 0 made, 1 a problem with the video, the output folder or a\n"
    "stage (one message naming the file and the reason), 2 wrong arguments,\n"
    "130 stopped with Ctrl-C (143 a termination request, 129 a hang-up).\n";

std::string ReadLevel(std::string_view text, int& level) {
  if (text.size() > 2 || text.empty()) return "--level takes 1 to 10";
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return "--level takes 1 to 10";
    value = value * 10 + (c - '0');
  }
  if (value < kLeastLevel || value > kMostLevel) return "--level takes 1 to 10";
  level = value;
  return {};
}

std::string ReadColour(std::string_view text, picbake::ColourMode& mode) {
  if (text == "A" || text == "a") mode = picbake::ColourMode::kPlainCounts;
  else if (text == "B" || text == "b") mode = picbake::ColourMode::kLogCounts;
  else if (text == "C" || text == "c") mode = picbake::ColourMode::kRootCounts;
  else if (text == "D" || text == "d") mode = picbake::ColourMode::kCityBlock;
  else return "--colour takes A, B, C or D";
  return {};
}

std::string ReadScene(std::string_view text, int& limit) {
  if (text == "0" || text == "1" || text == "2") limit = text[0] - '0';
  else if (text == "inf") limit = picbake::kSceneUnlimited;
  else return "--scene takes 0, 1, 2 or inf";
  return {};
}

std::string ReadSwitch(std::string_view text, bool& on) {
  if (text == "on") on = true;
  else if (text == "off") on = false;
  else return "--intermediate takes on or off";
  return {};
}

std::string ReadTime(std::string_view option, std::string_view text, int64_t& value) {
  const std::string problem = ReadClipTime(text, value);
  return problem.empty() ? problem : std::string(option) + ": " + problem;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  MakeSettings& s = parsed.settings;
  std::vector<std::string> files;
  std::vector<std::string> given;
  bool options_over = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string option = arguments[i];
    if (options_over || option.size() < 2 || option[0] != '-') {
      files.push_back(option);
      continue;
    }
    if (option == "--") {
      options_over = true;
      continue;
    }
    std::string value;
    bool has_value = false;
    if (const size_t equals = option.find('='); equals != std::string::npos) {
      value = option.substr(equals + 1);
      option.resize(equals);
      has_value = true;
    }
    for (const std::string& earlier : given) {
      if (earlier == option) {
        parsed.usage_error = option + " given twice";
        return parsed;
      }
    }
    given.push_back(option);
    if (option == "--keep-pictures") {
      if (has_value) {
        parsed.usage_error = "--keep-pictures takes no value";
        return parsed;
      }
      s.keep_pictures = true;
      continue;
    }
    static const char* const kWithValue[] = {"--output-dir", "--size",  "--fit",   "--start",       "--duration",
                                             "--level",      "--colour", "--scene", "--intermediate"};
    bool known = false;
    for (const char* name : kWithValue) known = known || option == name;
    if (!known) {
      parsed.usage_error = "unknown option " + option;
      return parsed;
    }
    if (!has_value) {
      if (i + 1 >= arguments.size()) {
        parsed.usage_error = option + " needs a value";
        return parsed;
      }
      value = arguments[++i];
    }
    if (value.empty()) {
      parsed.usage_error = option + " needs a value";
      return parsed;
    }
    std::string problem;
    if (option == "--output-dir") {
      s.output_folder = value;
    } else if (option == "--size") {
      problem = ReadPictureSize(value, s.forced_width, s.forced_height);
      s.fit = Fit::kForced;
    } else if (option == "--fit") {
      problem = ReadFit(value, s.fit);
    } else if (option == "--start") {
      problem = ReadTime(option, value, s.start);
    } else if (option == "--duration") {
      problem = ReadTime(option, value, s.duration);
    } else if (option == "--level") {
      problem = ReadLevel(value, s.level);
    } else if (option == "--colour") {
      problem = ReadColour(value, s.colour_mode);
    } else if (option == "--scene") {
      problem = ReadScene(value, s.scene_limit);
    } else {
      problem = ReadSwitch(value, s.intermediate);
    }
    if (!problem.empty()) {
      parsed.usage_error = problem;
      return parsed;
    }
  }
  bool sized = false, fitted = false;
  for (const std::string& option : given) {
    sized = sized || option == "--size";
    fitted = fitted || option == "--fit";
  }
  if (sized && fitted) {
    parsed.usage_error = "give --size or --fit, not both";
    return parsed;
  }
  if (files.size() != 1) {
    parsed.usage_error = files.empty() ? "no video file given" : "give exactly one video file";
    return parsed;
  }
  s.video = files.front();
  return parsed;
}

std::string FindReelplay(const std::string& program_path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path folder = fs::path(program_path).parent_path();
  for (const fs::path& candidate : {folder / "reelplay", folder / ".." / "reelplay" / "reelplay"}) {
    if (fs::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0) {
      return candidate.lexically_normal().string();
    }
  }
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string entry(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (entry.empty()) continue;
    const fs::path candidate = fs::path(entry) / "reelplay";
    if (fs::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0) return "reelplay";
  }
  return {};
}

int RunCommandLine(int argc, char** argv) {
  if (shell::WantsHelp(argc, argv)) {
    std::fputs(kHelp, stdout);
    return shell::kExitSuccess;
  }
  // -V/--version as the other programs take it: alone, before any operand.
  if (argc == 2 && (std::string_view(argv[1]) == "-V" || std::string_view(argv[1]) == "--version")) {
    std::printf("%s %s\n", std::string(kProgramName).c_str(), std::string(shell::ProjectVersion()).c_str());
    return shell::kExitSuccess;
  }
  ParsedCommandLine parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.usage_error.empty()) return shell::UsageError(kProgramName, parsed.usage_error);
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  parsed.settings.reelplay_command = FindReelplay(error ? std::string(argv[0]) : self.string());
  shell::ConsolePort port;
  shell::Tool tool(kProgramName, shell::kSmallProgramWorkSlots, port);
  port.Attach(tool);
  std::string summary;
  const shell::RunOutcome outcome = RunMake(parsed.settings, tool, summary);
  std::fputs(summary.c_str(), stdout);
  std::fflush(stdout);
  return port.Finish(outcome);
}

int RunWithoutArguments(int, char**) { return shell::UsageError(kProgramName, "no video file given"); }

}  // namespace reelmake
