#include "picbake/picbake_cli.h"

#include <cstdio>

#include "shell/console_port.h"
#include "shell/processors.h"
#include "shell/text.h"
#include "shell/whole_file.h"

namespace picbake {
namespace {

constexpr const char* kHelp =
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
    "  --start N            first frame number, 0..9999 [0]\n"
    "  --end N              last frame number, start..9999 [0]\n"
    "  --offset N           output number of the first frame; the last output\n"
    "                       number may be at most 7999 [0]\n"
    "  --intermediate on|off  intermediate colours from pairs of pixels [on]\n"
    "  --colour A|B|C|D     colour mode: A counts pixels, B favours rare colours\n"
    "                       strongly (logarithm), C less so (square root), D\n"
    "                       measures colour distance plainly [A]\n"
    "  --scene 0|1|2|inf    how much neighbouring frames may differ and still\n"
    "                       share the palette's scene (0: identical only; inf:\n"
    "                       every frame within 1000) [1]\n"
    "  --output-dir DIR     an existing folder for the outputs [the current folder]\n"
    "  --threads N          threads reading and converting the frames, 1..64 [one\n"
    "                       for each processor this process may run on]; the\n"
    "                       outputs are the same with any number\n"
    "  -h, --help           this text\n"
    "Numbers are read as the dialog reads them: text without digits reads 0.\n"
    "\n"
    "outputs, for the k-th frame of the range (k from 0) with n = offset + k:\n"
    "  n in four digits + \".S05\"          the screen image (30375 bytes)\n"
    "  \"TES_\" + n in four digits + \".bmp\" the preview at double size\n"
    "A progress bar shows on a terminal; Ctrl-C stops the run after the frame\n"
    "under way, keeping the files written so far.\n"
    "\n"
    "exit status: 0 finished, 1 a check or the conversion failed (the message\n"
    "says which), 2 wrong arguments, 130 stopped with Ctrl-C (143 a termination\n"
    "request, 129 a hang-up; the file being written then is not left behind).\n";

bool ReadColourMode(const std::string& text, ColourMode& mode) {
  if (text == "A" || text == "a") mode = ColourMode::kA;
  else if (text == "B" || text == "b") mode = ColourMode::kB;
  else if (text == "C" || text == "c") mode = ColourMode::kC;
  else if (text == "D" || text == "d") mode = ColourMode::kD;
  else return false;
  return true;
}

bool ReadSceneLimit(const std::string& text, int& limit) {
  if (text == "0") limit = 0;
  else if (text == "1") limit = 1;
  else if (text == "2") limit = 2;
  else if (text == "inf" || text == "∞") limit = kSceneUnlimited;
  else return false;
  return true;
}

static_assert(kMostThreads == 64, "the help text names the thread limit");

int UsageError(const std::string& problem) {
  std::fprintf(stderr, "picbake: %s\nTry 'picbake --help' for more information.\n", problem.c_str());
  return shell::kExitUsage;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  ConversionSettings& settings = parsed.settings;
  std::vector<std::string> files;
  bool options_over = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string argument = arguments[i];
    if (options_over || argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
      files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_over = true;
      continue;
    }
    std::string value;
    bool has_value = false;
    if (const size_t equals = argument.find('='); equals != std::string::npos) {
      value = argument.substr(equals + 1);
      argument.resize(equals);
      has_value = true;
    }
    const bool known = argument == "--start" || argument == "--end" || argument == "--offset" ||
                       argument == "--intermediate" || argument == "--colour" || argument == "--scene" ||
                       argument == "--output-dir" || argument == "--threads";
    if (!known) {
      parsed.usage_error = "unknown option " + argument;
      return parsed;
    }
    if (!has_value) {
      if (i + 1 >= arguments.size()) {
        parsed.usage_error = argument + " needs a value";
        return parsed;
      }
      value = arguments[++i];
    }
    if (argument == "--start") {
      settings.start = shell::ReadNumber(value);
    } else if (argument == "--end") {
      settings.end = shell::ReadNumber(value);
    } else if (argument == "--offset") {
      settings.offset = shell::ReadNumber(value);
    } else if (argument == "--intermediate") {
      if (value != "on" && value != "off") {
        parsed.usage_error = "--intermediate takes on or off, not '" + value + "'";
        return parsed;
      }
      settings.intermediate = value == "on";
    } else if (argument == "--colour") {
      if (!ReadColourMode(value, settings.colour_mode)) {
        parsed.usage_error = "--colour takes A, B, C or D, not '" + value + "'";
        return parsed;
      }
    } else if (argument == "--scene") {
      if (!ReadSceneLimit(value, settings.scene_limit)) {
        parsed.usage_error = "--scene takes 0, 1, 2 or inf, not '" + value + "'";
        return parsed;
      }
    } else if (argument == "--threads") {
      parsed.threads = shell::ReadNumber(value);
      if (parsed.threads < 1 || parsed.threads > kMostThreads) {
        parsed.usage_error = "--threads takes 1 to " + std::to_string(kMostThreads) + ", not '" + value + "'";
        return parsed;
      }
    } else {
      if (!shell::IsFolder(value)) {
        parsed.usage_error = "--output-dir '" + value + "' is not an existing folder";
        return parsed;
      }
      settings.output_folder = value;
    }
  }
  if (files.size() != 1) {
    parsed.usage_error = files.empty() ? "no BMP file given" : "give exactly one BMP file";
    return parsed;
  }
  settings.source_name = files.front();
  return parsed;
}

int RunCommandLine(int argc, char** argv) {
  if (shell::WantsHelp(argc, argv)) {
    std::fputs(kHelp, stdout);
    return shell::kExitSuccess;
  }
  const ParsedCommandLine parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.usage_error.empty()) return UsageError(parsed.usage_error);
  const ConversionSettings& settings = parsed.settings;
  const int64_t frames = settings.end >= settings.start ? int64_t{settings.end} - settings.start + 1 : 0;
  shell::ConsolePort port(frames);
  shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
  port.Attach(tool);
  const int threads = parsed.threads > 0 ? parsed.threads : shell::UsableProcessorCount();
  return port.Finish(RunConversion(settings, tool, threads));
}

}  // namespace picbake
