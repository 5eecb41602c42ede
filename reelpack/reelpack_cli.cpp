#include "reelpack/reelpack_cli.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "reelpack/build_run.h"
#include "reelpack/movie_format.h"
#include "reelpack/palette_order.h"
#include "shell/console_port.h"
#include "shell/option_parser.h"
#include "shell/series_end.h"
#include "shell/text.h"
#include "shell/whole_file.h"

namespace reelpack {
namespace {

constexpr std::string_view kHelp =
    "usage: reelpack [options] FILE\n"
    "\n"
    "Turns the numbered S05 images 0000 to N into the movie stream \"mov.bin\" and\n"
    "its index \"IDX00.DAT\".\n"
    "\n"
    "  FILE                any image of the series, e.g. clip/0042.S05: its name\n"
    "                      without the last 8 characters is the series' prefix;\n"
    "                      frames are read as PREFIX0000.s05, PREFIX0001.s05, ...\n"
    "                      (letter case ignored)\n"
    "  -e, --end N         number of the last frame, 0 to 7999 (default: the last\n"
    "                      frame from 0000 on before a missing number)\n"
    "      --width X       window width in pixels, even, 16 to 256 (default 184)\n"
    "      --height Y      window height in lines, 16 to 212 (default 138)\n"
    "  -l, --level L       optimisation level 1 to 10: how many palette entries are\n"
    "                      reordered at once (default 3; 4 and above take much longer)\n"
    "  -t, --threads N     threads searching the palette orders, 1 to 64 (default:\n"
    "                      the processors this process may run on, at most 2); the\n"
    "                      movie is the same with any number\n"
    "  -o, --output-dir DIR  an existing folder where mov.bin and IDX00.DAT are\n"
    "                      written (default: the current folder); existing files\n"
    "                      are replaced\n"
    "  -h, --help          this text\n"
    "  -V, --version       the program's name and version\n"
    "A value follows its option as the next argument or after '=' (--end=449);\n"
    "a short option may also have it attached (-e449). \"--\" ends the options.\n"
    "Numbers are whole decimal numbers; anything else is a usage error.\n"
    "\n"
    "Frames whose changes cannot be drawn within 2 ticks per source frame are dropped.\n"
    "After the message, a last line gives the frames kept and dropped, the size of\n"
    "mov.bin against the 12582912 bytes the player can hold, and where the files are.\n"
    "A progress bar is shown on a terminal; Ctrl-C stops the run and writes nothing.\n"
    "\n"
    "Exit status: 0 when the movie was made (the message tells how many frames were\n"
    "kept), 1 when a setting, a frame or a write failed or no frame could be kept,\n"
    "2 for a usage error, 130 when stopped with Ctrl-C (143 a termination request,\n"
    "129 a hang-up). mov.bin and IDX00.DAT belong together: both are replaced, or\n"
    "neither.\n";

static_assert(kMaxSearchThreads == 64 && kMaxLevel == 10, "the help text names the limits");
static_assert(kMaxFrames == 8000 && kStreamRangeBytes == 12582912, "the help text names the limits");
static_assert(kMinWindowWidth == 16 && kMaxWindowWidth == 256 && kMinWindowHeight == 16 && kMaxWindowHeight == 212,
              "the help text names the window's limits");

constexpr int32_t kLastFrameNumber = kMaxFrames - 1;
constexpr int64_t kPercent = 100;
constexpr int kDigitsPerGroup = 3;

struct ParsedCommandLine {
  MovieSettings settings;
  int32_t search_threads = 0;  // 0: as many as the processors allow
  int32_t level = 0;           // 0: not given
  bool end_given = false;
  shell::CommandLineRequest request = shell::CommandLineRequest::kRun;
  std::string usage_error;
};

ParsedCommandLine Parse(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  MovieSettings& s = parsed.settings;
  const shell::CommandLineForm form{
      kProgramName,
      "S05 file",
      {{'e', "end", shell::WholeNumber(s.end_number, 0, kLastFrameNumber)},
       {'\0', "width", shell::WholeNumber(s.window_width, kMinWindowWidth, kMaxWindowWidth)},
       {'\0', "height", shell::WholeNumber(s.window_height, kMinWindowHeight, kMaxWindowHeight)},
       {'l', "level", shell::WholeNumber(parsed.level, 1, kMaxLevel)},
       {'t', "threads", shell::WholeNumber(parsed.search_threads, 1, kMaxSearchThreads)},
       {'o', "output-dir", shell::ExistingFolder(s.output_folder)}}};
  const shell::ParsedArguments read = shell::ParseArguments(arguments, form);
  parsed.request = read.request;
  parsed.usage_error = read.usage_error;
  s.file_field = read.operand;
  if (read.Given("level")) s.optimisation_level = parsed.level;
  parsed.end_given = read.Given("end");
  return parsed;
}

// Without an end number the movie takes the series from 0000 as far as it
// goes. Settings the run refuses anyway keep 0, so its own check answers.
void TakeEndFromSeries(MovieSettings& settings) {
  settings.end_number = 0;
  if (!CheckMovieSettings(settings).empty()) return;
  const std::string trimmed(shell::TrimTrailingWhiteSpace(settings.file_field));
  settings.end_number = shell::FindSeriesEnd([&trimmed](int32_t n) { return FrameFileName(trimmed, n); }, 0);
}

std::string OutputPath(const MovieSettings& settings, std::string_view name) {
  if (settings.output_folder.empty()) return std::string(name);
  std::string path = settings.output_folder;
  if (!shell::IsPathSeparator(path.back())) path += '/';
  return path + std::string(name);
}

// 12582912 -> "12,582,912".
std::string WithThousands(int64_t n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - kDigitsPerGroup; at > 0 && digits[at - 1] != '-';
       at -= kDigitsPerGroup) {
    digits.insert(static_cast<size_t>(at), ",");
  }
  return digits;
}

// The folder as a shell reads it back: quoted when it holds anything but
// letters, digits and the usual punctuation of paths.
std::string ForShell(const std::string& folder) {
  bool plain = !folder.empty();
  for (char c : folder) {
    bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                c == '.' || c == '_' || c == '-' || c == '+' || c == ':' || c == ',';
#ifdef _WIN32
    safe = safe || c == '\\';  // the command prompt's separator
#endif
    plain = plain && safe;
  }
  if (plain) return folder;
#ifdef _WIN32
  return "\"" + folder + "\"";  // the command prompt's quotes; no Windows name holds a '"'
#else
  std::string quoted = "'";
  for (char c : folder) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
#endif
}

struct MovieFiles {
  int64_t stream_bytes = 0;
  int32_t kept = 0;
};

// What the run left in the output folder; false when the files cannot be measured.
bool MeasureMovie(const MovieSettings& settings, MovieFiles& files) {
  int32_t stream = 0, index = 0;
  if (!shell::MeasureFile(OutputPath(settings, kStreamFileName), stream).empty()) return false;
  if (!shell::MeasureFile(OutputPath(settings, kIndexFileName), index).empty()) return false;
  constexpr int32_t kIndexWithoutEntries = kIndexHeaderBytes + kFrameEntryBytes;  // header and end entry
  if (index < kIndexWithoutEntries) return false;
  files.stream_bytes = stream;
  files.kept = (index - kIndexWithoutEntries) / kFrameEntryBytes;
  return true;
}

// "reelpack: kept 440 of 450 frames, 10 dropped; mov.bin 3,456,789 bytes,
// 27% of the 12,582,912 limit; written to out; to see it: reelplay out".
std::string Summary(const MovieSettings& settings, const MovieFiles& files) {
  const int32_t frames = settings.end_number + 1;
  const std::string folder = settings.output_folder.empty() ? "." : settings.output_folder;
  const std::string where = settings.output_folder.empty() ? "the current folder" : settings.output_folder;
  return std::string(kProgramName) + ": kept " + std::to_string(files.kept) + " of " + std::to_string(frames) +
         (frames == 1 ? " frame, " : " frames, ") + std::to_string(frames - files.kept) + " dropped; " +
         std::string(kStreamFileName) + " " + WithThousands(files.stream_bytes) + " bytes, " +
         std::to_string(files.stream_bytes * kPercent / kStreamRangeBytes) + "% of the " +
         WithThousands(kStreamRangeBytes) + " limit" + (files.stream_bytes > kStreamRangeBytes ? " (too long)" : "") +
         "; written to " + where + "; to see it: reelplay " + ForShell(folder);
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  ParsedCommandLine parsed = Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto status = shell::AnswerWithoutRun(parsed.request, parsed.usage_error, kProgramName, kHelp)) {
    return *status;
  }
  MovieSettings& settings = parsed.settings;
  if (!parsed.end_given) TakeEndFromSeries(settings);
  // Read when the run makes its search, which happens once per process.
  SetSearchThreads(parsed.search_threads);

  const bool end_in_range = settings.end_number >= 0 && settings.end_number <= kLastFrameNumber;
  shell::ConsolePort port(end_in_range ? settings.end_number + 1 : 0);
  shell::Tool tool(kProgramName, kWorkSlots, port);
  port.Attach(tool);
  shell::RunOutcome outcome = RunMovieBuild(settings, tool);
  MovieFiles files;
  const bool measured = outcome == shell::RunOutcome::kSucceeded && MeasureMovie(settings, files);
  if (measured && files.kept == 0) {
    // A movie without a frame is no result: its message goes out as a failure.
    const int status = port.Finish(shell::RunOutcome::kFailed);
    std::fprintf(stderr, "%s: no frame could be kept: each needed more time to draw than it is shown for\n",
                 std::string(kProgramName).c_str());
    return status;
  }
  const int status = port.Finish(outcome);
  if (measured) std::printf("%s\n", Summary(settings, files).c_str());
  return status;
}

}  // namespace reelpack
