/*
 * Passes the arguments on unchanged and leaves the terminal as it is; the real work is to replace
 * this process with the dialog program in the same folder. A start that works never returns, so
 * what follows it is the failure path: one line on standard error and a usage exit status.
 */
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <string>
#include <vector>

#include "shell/command_line_text.h"
#include "shell/console_port.h"
#include "shell/program_main.h"

namespace shell {
namespace {

constexpr size_t kLongestPath = 4096;

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

void PrepareTerminal(const std::vector<std::string>&) {}
void EndTerminal() {}

int StartDialogProgramBeside(int argc, char** argv, std::string_view name) {
  std::string own(kLongestPath, '\0');
  // readlink adds no terminating null, so the result is cut to the length it returns; when it
  // fails, argv[0] serves as the path.
  const ssize_t length = readlink("/proc/self/exe", own.data(), own.size() - 1);
  own = length > 0 ? own.substr(0, static_cast<size_t>(length)) : std::string(argv[0]);
  const size_t slash = own.rfind('/');
  // With name "demo", /opt/bin/demo leads to /opt/bin/demo-dialog; a path without a slash leads to
  // ./demo-dialog.
  const std::string folder = slash == std::string::npos ? std::string(".") : own.substr(0, slash);
  const std::string dialog = folder + "/" + std::string(name) + "-dialog";
  // The arguments after the program name go with it (none when started bare).
  std::vector<char*> arguments{const_cast<char*>(dialog.c_str())};
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
  // execv finds the end of the list by this null pointer.
  arguments.push_back(nullptr);
  execv(dialog.c_str(), arguments.data());
  // Reached only when execv failed; the text is taken first, before another call can change errno.
  const std::string reason = std::strerror(errno);
  const std::string lines = TextIn(CommandLineLanguage(),
                                   "%s: ダイアログのプログラム %s を起動できませんでした (%s)。"
                                   "コマンドラインは %s --help を参照して下さい",
                                   {name, dialog, reason, name});
  std::fprintf(stderr, "%s\n", lines.c_str());
  return kExitUsage;
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

}  // namespace shell
