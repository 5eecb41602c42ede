#include "reelmake/reelmake_cli.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "picbake/picbake_cli.h"
#include "reelmake/clip_time.h"
#include "reelmake/picture_geometry.h"
#include "reelpack/palette_order.h"
#include "shell/console_port.h"
#include "shell/option_parser.h"
#include "shell/work_memory.h"

namespace reelmake {
namespace {

constexpr int kLeastLevel = 1, kMostLevel = reelpack::kMaxLevel;

constexpr std::string_view kHelp =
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

static_assert(kLeastLevel == 1 && kMostLevel == 10, "the help text names the level range");

constexpr std::string_view kTimeForms = "SECONDS, M:SS or H:MM:SS (e.g. 90, 1:30, 0:01:30.5)";

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// --size WxH: the size, and the fit that scales the whole frame to it.
shell::OptionValueReader PictureSizeReader(MakeSettings& s) {
  return [&s](std::string_view value) -> std::string {
    if (!ReadPictureSize(value, s.forced_width, s.forced_height).empty()) {
      return "takes WIDTHxHEIGHT, the width a multiple of " + std::to_string(kWidthStep) + " from " +
             std::to_string(kSmallestSide) + " to " + std::to_string(kLargestWidth) + ", the height from " +
             std::to_string(kSmallestSide) + " to " + std::to_string(kLargestHeight) + " (e.g. 256x144), not " +
             Quoted(value);
    }
    s.fit = Fit::kForced;
    return {};
  };
}

shell::OptionValueReader ClipTimeReader(int64_t& target) {
  return [&target](std::string_view value) -> std::string {
    if (!ReadClipTime(value, target).empty()) return "takes a time, " + std::string(kTimeForms) + ", not " + Quoted(value);
    return {};
  };
}

shell::CommandLineForm FormFor(MakeSettings& s) {
  return {kProgramName,
          "video file",
          {{'\0', "output-dir", shell::Text(s.output_folder)},
           {'\0', "size", PictureSizeReader(s)},
           {'\0', "fit",
            shell::OneOf<Fit>(s.fit, {{"contain", Fit::kContain}, {"cover", Fit::kCover}, {"stretch", Fit::kStretch}})},
           {'\0', "start", ClipTimeReader(s.start)},
           {'\0', "duration", ClipTimeReader(s.duration)},
           {'\0', "level", shell::WholeNumber(s.level, kLeastLevel, kMostLevel)},
           {'\0', "colour", picbake::ColourModeReader(s.colour_mode)},
           {'\0', "scene", picbake::SceneLimitReader(s.scene_limit)},
           {'\0', "intermediate", picbake::IntermediateColoursReader(s.intermediate)},
           shell::Flag('\0', "keep-pictures", s.keep_pictures)}};
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  const shell::ParsedArguments read = shell::ParseArguments(arguments, FormFor(parsed.settings));
  parsed.request = read.request;
  parsed.usage_error = read.usage_error;
  if (!parsed.usage_error.empty() || parsed.request != shell::CommandLineRequest::kRun) return parsed;
  if (read.Given("size") && read.Given("fit")) {
    parsed.usage_error = "give --size or --fit, not both";
    return parsed;
  }
  parsed.settings.video = read.operand;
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
  ParsedCommandLine parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto status = shell::AnswerWithoutRun(parsed.request, parsed.usage_error, kProgramName, kHelp)) {
    return *status;
  }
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

int RunWithoutArguments(int, char**) { return shell::ReportUsageError(kProgramName, "no video file given"); }

}  // namespace reelmake
