#include "reelplay/reelplay_cli.h"
#ifdef HAVE_DIALOGS
#include "reelplay/reelplay_dialog.h"
#endif
#include "shell/option_parser.h"
#include "shell/program_main.h"

namespace {

// The player window is reelplay-dialog beside this program on Qt, so the
// command line never loads Qt, and part of this program on Windows; without
// it (a build without Qt) --play says so.
#if defined(HAVE_DIALOGS)
constexpr shell::ProgramEntry StartPlayer = reelplay::RunDialogProgram;
constexpr shell::ProgramEntry kWithoutArguments = StartPlayer;
#elif defined(DIALOG_PROGRAM_BESIDE)
int StartPlayer(int argc, char** argv) { return shell::StartDialogProgramBeside(argc, argv, reelplay::kProgramName); }
constexpr shell::ProgramEntry kWithoutArguments = StartPlayer;
#else
constexpr shell::ProgramEntry StartPlayer = reelplay::NoPlayerWindow;
constexpr shell::ProgramEntry kWithoutArguments = nullptr;
#endif

int CommandLine(int argc, char** argv) {
  if (!reelplay::AsksForPlayer(argc, argv)) return reelplay::RunCommandLine(argc, argv);
  const std::string problem = reelplay::PlayerArgumentsProblem(argc, argv);
  if (!problem.empty()) return shell::ReportUsageError(reelplay::kProgramName, problem);
  return StartPlayer(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  return shell::RunProgram(argc, argv, reelplay::kProgramName, CommandLine, kWithoutArguments);
}
