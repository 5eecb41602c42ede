#include "picbake/picbake_cli.h"

#include <cstdio>

#include "picbake/bmp_frame.h"
#include "shell/console_port.h"
#include "shell/processors.h"
#include "shell/series_end.h"
#include "shell/text.h"

namespace picbake {
namespace {

constexpr std::string_view kProgram = "picbake";

constexpr std::string_view kHelp =
    "usage: picbake [options] FILE\n"
    "\n"
    "Converts a numbered series of 24-bit BMP pictures (at most 256 x 212, width a\n"
    "multiple of 4) into 16-colour S05 screen images with double-size previews.\n"
    "\n"
    "FILE is any picture of the series, named BASE + four digits + \".bmp\" (for\n"
    "example clip0000.bmp); frame n is read as BASE + n in four digits + \".bmp\",\n"
    "the name's letter case not mattering.\n"
    "\n"
    "options (defaults in brackets):\n"
    "  -s, --start N          first frame number, 0..9999 [0]\n"
    "  -e, --end N            last frame number, start..9999 [the last frame of\n"
    "                         the series from the start before a missing number]\n"
    "      --offset N         output number of the first frame; the last output\n"
    "                         number may be at most 7999 [0]\n"
    "      --intermediate on|off  intermediate colours from pairs of pixels [on]\n"
    "      --colour A|B|C|D   colour mode: A counts pixels, B favours rare colours\n"
    "                         strongly (logarithm), C less so (square root), D\n"
    "                         measures colour distance plainly [A]\n"
    "      --scene 0|1|2|inf  how much neighbouring frames may differ and still\n"
    "                         share the palette's scene (0: identical only; inf:\n"
    "                         every frame within 1000) [1]\n"
    "  -o, --output-dir DIR   an existing folder for the outputs [the current folder]\n"
    "  -t, --threads N        threads reading and converting the frames, 1..64 [one\n"
    "                         for each processor this process may run on]; the\n"
    "                         outputs are the same with any number\n"
    "  -h, --help             this text\n"
    "  -V, --version          the program's name and version\n"
    "A value follows its option as the next argument or after '=' (--end=449);\n"
    "a short option may also have it attached (-e449). \"--\" ends the options.\n"
    "Numbers are whole decimal numbers; anything else is a usage error.\n"
    "\n"
    "outputs, for the k-th frame of the range (k from 0) with n = offset + k:\n"
    "  n in four digits + \".S05\"          the screen image (30375 bytes)\n"
    "  \"TES_\" + n in four digits + \".bmp\" the preview at double size\n"
    "After the message, a last line says how many were written and where.\n"
    "A progress bar shows on a terminal; Ctrl-C stops the run after the frame\n"
    "under way, keeping the files written so far.\n"
    "\n"
    "exit status: 0 finished, 1 a check or the conversion failed (the message\n"
    "says which), 2 wrong arguments, 130 stopped with Ctrl-C (143 a termination\n"
    "request, 129 a hang-up; the file being written then is not left behind).\n";

static_assert(kMostThreads == 64, "the help text names the thread limit");
static_assert(kLastFrameNumber == 9999 && kLastOutputNumber == 7999, "the help text names the number limits");

constexpr std::string_view kS05Extension = ".S05";
constexpr std::string_view kPreviewPrefix = "TES_";
constexpr std::string_view kPreviewExtension = ".bmp";

shell::CommandLineForm FormFor(ParsedCommandLine& parsed) {
  ConversionSettings& s = parsed.settings;
  return {kProgram,
          "BMP file",
          {{'s', "start", shell::WholeNumber(s.start, 0, kLastFrameNumber)},
           {'e', "end", shell::WholeNumber(s.end, 0, kLastFrameNumber)},
           {'\0', "offset", shell::WholeNumber(s.offset, 0, kLastOutputNumber)},
           {'\0', "intermediate", IntermediateColoursReader(s.intermediate)},
           {'\0', "colour", ColourModeReader(s.colour_mode)},
           {'\0', "scene", SceneLimitReader(s.scene_limit)},
           {'o', "output-dir", shell::ExistingFolder(s.output_folder)},
           {'t', "threads", shell::WholeNumber(parsed.threads, 1, kMostThreads)}}};
}

// Without an end number the range goes from the start as far as the series
// does. Settings the run refuses anyway keep the start as the end, so the
// run's own check answers them.
void TakeEndFromSeries(ConversionSettings& settings) {
  settings.end = settings.start;
  if (!CheckConversionSettings(settings).empty()) return;
  const std::string base(InputBase(settings));
  settings.end = shell::FindSeriesEnd([&base](int32_t n) { return InputFrameName(base, n); }, settings.start);
}

std::string NameRange(std::string_view prefix, int32_t first, int32_t last, std::string_view extension) {
  const std::string from = std::string(prefix) + shell::FrameNumberText(first) + std::string(extension);
  if (first == last) return from;
  return from + " to " + std::string(prefix) + shell::FrameNumberText(last) + std::string(extension);
}

// "picbake: wrote 3 screen images 0000.S05 to 0002.S05 and their previews
// TES_0000.bmp to TES_0002.bmp in out (frames 0005 to 0007)".
std::string Summary(const ConversionSettings& settings) {
  const int32_t count = settings.end - settings.start + 1;
  const int32_t first = settings.offset;
  const int32_t last = settings.offset + count - 1;
  const bool one = count == 1;
  const std::string folder = settings.output_folder.empty() ? "the current folder" : settings.output_folder;
  return std::string(kProgram) + ": wrote " + std::to_string(count) + (one ? " screen image " : " screen images ") +
         NameRange("", first, last, kS05Extension) + (one ? " and its preview " : " and their previews ") +
         NameRange(kPreviewPrefix, first, last, kPreviewExtension) + " in " + folder + " (" +
         (one ? "frame " : "frames ") + NameRange("", settings.start, settings.end, "") + ")";
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  const shell::ParsedArguments read = shell::ParseArguments(arguments, FormFor(parsed));
  parsed.request = read.request;
  parsed.usage_error = read.usage_error;
  parsed.settings.source_name = read.operand;
  parsed.end_given = read.Given("end");
  return parsed;
}

int RunCommandLine(int argc, char** argv) {
  ParsedCommandLine parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto status = shell::AnswerWithoutRun(parsed.request, parsed.usage_error, kProgram, kHelp)) {
    return *status;
  }
  ConversionSettings& settings = parsed.settings;
  if (!parsed.end_given) TakeEndFromSeries(settings);
  const int64_t frames = settings.end >= settings.start ? int64_t{settings.end} - settings.start + 1 : 0;
  shell::ConsolePort port(frames);
  shell::Tool tool(kProgram, shell::kFrameProgramWorkSlots, port);
  port.Attach(tool);
  const int threads = parsed.threads > 0 ? parsed.threads : shell::UsableProcessorCount();
  const shell::RunOutcome outcome = RunConversion(settings, tool, threads);
  const int status = port.Finish(outcome);
  if (outcome == shell::RunOutcome::kSucceeded) std::printf("%s\n", Summary(settings).c_str());
  return status;
}

}  // namespace picbake
