/*
 * Runs a one-file program from its descriptor: the arguments are parsed against a form without
 * options of its own, and help, version or a usage error ends it before a console port or tool
 * exists.
 */
#include "shell/one_file_command_line.h"

#include <cstdio>
#include <vector>

#include "shell/console_port.h"
#include "shell/option_parser.h"
#include "shell/work_memory.h"

namespace shell {

// run and summary must be set, since both are called unchecked; file_of alone may be null.
int RunOneFileCommandLine(int argc, char** argv, const OneFileProgram& program) {
  const CommandLineForm form{program.name, program.operand_kind, {}};
  const ParsedArguments parsed = ParseArguments(std::vector<std::string>(argv + 1, argv + argc), form);
  if (const auto status = AnswerWithoutRun(parsed.request, parsed.usage_error, program.name, program.help)) {
    return *status;
  }
  const std::string file = program.file_of != nullptr ? program.file_of(parsed.operand) : parsed.operand;
  ConsolePort port;
  Tool tool(program.name, kSmallProgramWorkSlots, port);
  port.Attach(tool);
  const RunOutcome outcome = program.run(file, tool);
  const int status = port.Finish(outcome);
  if (outcome == RunOutcome::kSucceeded) {
    // An empty summary prints nothing, not even a newline.
    if (const std::string summary = program.summary(file); !summary.empty()) std::printf("%s\n", summary.c_str());
  }
  return status;
}

}  // namespace shell
