#include "reelplay/reelplay_cli.h"

#include <cstdio>

#include "reelplay/series_check.h"
#include "shell/console_port.h"
#include "shell/option_parser.h"
#include "shell/text.h"
#include "shell/work_memory.h"

namespace reelplay {
namespace {

constexpr std::string_view kPlayOption = "--play";
constexpr std::string_view kOptionsEnd = "--";

constexpr std::string_view kHelp =
    "usage: reelplay [--frames DIR] [--sheet FILE.png] [--video FILE.mp4]\n"
    "                [--check SERIES] [--] FOLDER_OR_FILE\n"
    "       reelplay [--play [FOLDER_OR_FILE]]\n"
    "\n"
    "Plays a finished movie back as the player shows it and reports on it.\n"
    "Started without arguments, or with --play, it opens the player window:\n"
    "the screen at double size, play/pause, a slider over the kept frames, the\n"
    "source frame number and wait on the screen, and the sound (wav.bin) where\n"
    "an audio output exists.\n"
    "\n"
    "FOLDER_OR_FILE  the folder of the movie, or any file in it. The movie is\n"
    "                IDX00.DAT with mov.bin (and wav.bin when there is one), or\n"
    "                with the pieces mov00.BIN ... and wav00.BIN ... that bankcut\n"
    "                cut, joined in number order as the index counts them (byte 3\n"
    "                the movie pieces, byte 4 the sound pieces). Whole files are\n"
    "                used when they exist. Names are found in any letter case. A\n"
    "                file named like one of the movie's gives the prefix of all\n"
    "                names: demomov.bin goes with demoIDX00.DAT, demowav.bin and\n"
    "                demomov00.BIN.\n"
    "\n"
    "The report (always printed on stdout): kept and dropped frames, the frames\n"
    "shown in each second of playback (and where that falls below 15), bytes per\n"
    "record, the stream against the 12 MiB range, the pieces, the sound against\n"
    "the picture, and the window's size and place on the screen.\n"
    "\n"
    "Timing: ticks of 1/60 s from the start of playback. Each kept frame is shown\n"
    "when its wait has passed and stays until the next one, so a dropped frame's\n"
    "time shows the picture before it. Source frame f lasts 2 ticks: the kept\n"
    "frame whose waits add up to T ticks is source frame ceil(T / 2) - 1.\n"
    "\n"
    "options:\n"
    "  --frames DIR      one PNG file per kept frame in DIR (made when missing):\n"
    "                    the 256 x 212 screen at double size (512 x 424), named\n"
    "                    by source frame number, e.g. frame0042.png\n"
    "  --sheet FILE.png  a contact sheet: up to 24 evenly spaced kept frames, each\n"
    "                    labelled with its source frame number and the time it\n"
    "                    is shown (minutes:seconds.hundredths)\n"
    "  --video FILE.mp4  the movie at its true timing: 60 frames a second (one a\n"
    "                    tick), 512 x 424, H.264 (MPEG-4 part 2 where libavcodec\n"
    "                    has no libx264), with the sound as AAC at 48000 Hz, as far\n"
    "                    as the picture lasts\n"
    "  --check SERIES    compare every kept frame's window, colour for colour, with\n"
    "                    its source frame's S05 image: SERIES is any image of the\n"
    "                    series as reelpack reads it (NAME + four digits + .s05,\n"
    "                    e.g. screens/0000.S05); the first differing pixel of each\n"
    "                    differing frame is reported\n"
    "  --play [FOLDER_OR_FILE]\n"
    "                    the player window, with the movie opened when given\n"
    "  -h, --help        this text\n"
    "  -V, --version     the program's name and version\n"
    "A value follows its option as the next argument or after '='\n"
    "(--sheet=sheet.png). \"--\" ends the options.\n"
    "\n"
    "The movie is decoded whole before anything is written: a damaged movie\n"
    "ends with one message and writes nothing. Files are written whole; the\n"
    "video takes its name only when complete. A progress bar shows on a\n"
    "terminal; Ctrl-C stops the run (PNG frames already written stay, the video\n"
    "and the sheet under way are not left behind).\n"
    "\n"
    "exit status: 0 played (and all equal when checked), 1 a problem with the\n"
    "movie or an output, or frames that differ from the series, 2 wrong\n"
    "arguments, 130 stopped with Ctrl-C (143 a termination request, 129 a\n"
    "hang-up).\n";

bool EndsWith(const std::string& text, std::string_view suffix) {
  return shell::EndsWithIgnoringCase(shell::TrimTrailingWhiteSpace(text), suffix);
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  for (const std::string& argument : arguments) {
    if (argument == kOptionsEnd) break;
    if (argument == kPlayOption) {
      parsed.usage_error = "--play comes first and alone: reelplay --play [FOLDER_OR_FILE]";
      return parsed;
    }
  }
  PlaySettings& settings = parsed.settings;
  const shell::CommandLineForm form{kProgramName,
                                    "movie folder or file",
                                    {{'\0', "frames", shell::Text(settings.frames_folder)},
                                     {'\0', "sheet", shell::Text(settings.sheet_path)},
                                     {'\0', "video", shell::Text(settings.video_path)},
                                     {'\0', "check", shell::Text(settings.check_series)}}};
  const shell::ParsedArguments read = shell::ParseArguments(arguments, form);
  parsed.request = read.request;
  parsed.usage_error = read.usage_error;
  if (!parsed.usage_error.empty() || parsed.request != shell::CommandLineRequest::kRun) return parsed;
  if (!settings.sheet_path.empty() && !EndsWith(settings.sheet_path, ".png")) {
    parsed.usage_error = "--sheet takes a name ending in .png";
  } else if (!settings.video_path.empty() && !EndsWith(settings.video_path, ".mp4")) {
    parsed.usage_error = "--video takes a name ending in .mp4";
  } else if (!settings.check_series.empty()) {
    parsed.usage_error = SeriesNameProblem(settings.check_series);
  }
  settings.movie = read.operand;
  return parsed;
}

int RunCommandLine(int argc, char** argv) {
  const ParsedCommandLine parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto status = shell::AnswerWithoutRun(parsed.request, parsed.usage_error, kProgramName, kHelp)) {
    return *status;
  }
  shell::ConsolePort port;
  shell::Tool tool(kProgramName, shell::kSmallProgramWorkSlots, port);
  port.Attach(tool);
  std::string report;
  const shell::RunOutcome outcome = RunPlay(parsed.settings, tool, report);
  std::fputs(report.c_str(), stdout);
  std::fflush(stdout);
  return port.Finish(outcome);
}

bool AsksForPlayer(int argc, char** argv) { return argc >= 2 && argv[1] == kPlayOption; }

std::string PlayerArgumentsProblem(int argc, char** argv) {
  if (argc > 3) return "--play takes at most one movie folder or file";
  if (argc == 3 && argv[2][0] == '\0') return "--play was given an empty name";
  return {};
}

int NoPlayerWindow(int, char**) {
  return shell::ReportUsageError(kProgramName,
                                 "this build has no player window (Qt 6 Widgets and Multimedia were not found)");
}

}  // namespace reelplay
