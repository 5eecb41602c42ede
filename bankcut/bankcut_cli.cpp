#include "bankcut/bankcut_cli.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "bankcut/split_run.h"
#include "shell/console_port.h"
#include "shell/file_system.h"
#include "shell/option_parser.h"
#include "shell/text.h"
#include "shell/whole_file.h"
#include "shell/work_memory.h"

namespace bankcut {
namespace {

constexpr std::string_view kProgram = "bankcut";

constexpr std::string_view kHelp =
    "usage: bankcut [--] PATH/mov.bin\n"
    "\n"
    "Cuts the movie stream mov.bin and the sound stream wav.bin into numbered\n"
    "pieces of at most 524288 bytes and enters the number of sound pieces into\n"
    "byte 4 of the index IDX00.DAT.\n"
    "\n"
    "PATH/mov.bin  the movie stream; the argument must end in mov.bin (any letter\n"
    "              case). White space at the end of the argument is ignored.\n"
    "              Every other name is formed by replacing the last 7 characters:\n"
    "              PATH/demomov.bin reads PATH/demowav.bin and PATH/demoIDX00.DAT.\n"
    "\n"
    "Reads:    PATH/mov.bin, PATH/wav.bin, PATH/IDX00.DAT (all three required).\n"
    "Writes:   PATH/mov00.BIN, mov01.BIN, ... and PATH/wav00.BIN, wav01.BIN, ...\n"
    "          (existing pieces are replaced; pieces of an earlier, longer stream\n"
    "          with higher numbers stay), then IDX00.DAT with byte 4 set, same\n"
    "          length, every other byte unchanged. All three inputs are checked\n"
    "          before the first piece is written: a missing or empty stream, a\n"
    "          stream of more than 100 pieces (52428800 bytes) or an index\n"
    "          shorter than 5 bytes writes nothing. A run that stops later (a\n"
    "          piece that cannot be written, Ctrl-C) keeps the pieces already\n"
    "          written and leaves the index untouched. There are no other settings.\n"
    "\n"
    "  -h, --help     this text\n"
    "  -V, --version  the program's name and version\n"
    "\n"
    "The run ends with one message: on stdout when it succeeded (終了しました),\n"
    "followed by a line that says what was written where; on stderr otherwise.\n"
    "Exit status: 0 success, 1 the run ended with any other message,\n"
    "             2 usage error (no file, more than one, unknown option),\n"
    "             130 stopped with Ctrl-C (143 termination request, 129 hang-up).\n";

// The name rules of the split (its header's table): the movie's pieces take
// the path without ".bin", the sound stream the path without "mov.bin".
constexpr size_t kBinExtensionCharacters = 4;  // ".bin"
constexpr size_t kMovBinCharacters = 7;        // "mov.bin"
constexpr std::string_view kSoundStreamName = "wav.bin";
constexpr std::string_view kIndexName = "IDX00.DAT";

std::string_view NameOf(std::string_view path) { return path.substr(shell::file_system::NameStart(path)); }

// "mov00.BIN to mov02.BIN (3 pieces)".
std::string Pieces(std::string_view prefix, int32_t count) {
  const std::string first(NameOf(PieceName(prefix, 0)));
  if (count == 1) return first + " (1 piece)";
  return first + " to " + std::string(NameOf(PieceName(prefix, count - 1))) + " (" + std::to_string(count) +
         " pieces)";
}

// "bankcut: wrote mov00.BIN to mov02.BIN (3 pieces) and wav00.BIN (1 piece),
// and 1 as the sound piece count into IDX00.DAT, in movie/"; nothing when
// the streams cannot be measured.
std::string Summary(std::string_view file) {
  const std::string_view movie = shell::TrimTrailingWhiteSpace(file);
  const std::string_view base = shell::DropLastCharacters(movie, kMovBinCharacters);
  const std::string sound = std::string(base) + std::string(kSoundStreamName);
  int32_t movie_bytes = 0, sound_bytes = 0;
  if (!shell::MeasureFile(movie, movie_bytes).empty() || !shell::MeasureFile(sound, sound_bytes).empty()) return {};
  const int32_t sound_pieces = PieceCount(sound_bytes);
  const std::string_view folder = movie.substr(0, shell::file_system::NameStart(movie));
  return std::string(kProgram) + ": wrote " +
         Pieces(shell::DropLastCharacters(movie, kBinExtensionCharacters), PieceCount(movie_bytes)) + " and " +
         Pieces(shell::DropLastCharacters(sound, kBinExtensionCharacters), sound_pieces) + ", and " +
         std::to_string(sound_pieces) + " as the sound piece count into " + std::string(NameOf(base)) +
         std::string(kIndexName) + ", in " + (folder.empty() ? std::string("the current folder") : std::string(folder));
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  const shell::CommandLineForm form{kProgram, "mov.bin", {}};
  const shell::ParsedArguments parsed = shell::ParseArguments(std::vector<std::string>(argv + 1, argv + argc), form);
  if (const auto status = shell::AnswerWithoutRun(parsed.request, parsed.usage_error, kProgram, kHelp)) {
    return *status;
  }
  shell::ConsolePort port;
  shell::Tool tool(kProgram, shell::kSmallProgramWorkSlots, port);
  port.Attach(tool);
  const shell::RunOutcome outcome = RunSplit(parsed.operand, tool);
  const int status = port.Finish(outcome);
  if (outcome == shell::RunOutcome::kSucceeded) {
    if (const std::string summary = Summary(parsed.operand); !summary.empty()) std::printf("%s\n", summary.c_str());
  }
  return status;
}

}  // namespace bankcut
