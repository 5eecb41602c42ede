#include "shell/program_main.h"

#include <cstdio>
#include <string>
#include <vector>

#include "shell/command_line_text.h"
#include "shell/console_port.h"
#include "shell/stop_signals.h"

namespace shell {

// Per platform: the arguments as UTF-8, the terminal made ready for the
// command line, and left as it was found once it has run.
std::vector<std::string> Utf8Arguments(int argc, char** argv);
void PrepareTerminal(const std::vector<std::string>& arguments);
void EndTerminal();

int RunProgram(int argc, char** argv, std::string_view name, ProgramEntry command_line, ProgramEntry dialog) {
  std::vector<std::string> arguments = Utf8Arguments(argc, argv);
  std::vector<char*> values;
  for (std::string& argument : arguments) values.push_back(argument.data());
  values.push_back(nullptr);
  const int count = static_cast<int>(arguments.size());
  if (count > 1) {
    // Before any work: a stop request from the first moment on ends the run
    // the ordinary way instead of killing it where it stands.
    InstallStopSignals();
    PrepareTerminal(arguments);
    const int status = command_line(count, values.data());
    EndTerminal();
    return status;
  }
  if (dialog != nullptr) return dialog(count, values.data());
  const std::string line = TextIn(CommandLineLanguage(),
                                  "%s: このビルドにはダイアログがありません。コマンドラインは %s --help を参照して下さい",
                                  {name, name});
  std::fprintf(stderr, "%s\n", line.c_str());
  return kExitUsage;
}

}  // namespace shell
