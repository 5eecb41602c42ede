// Where a Windows program's command-line output goes. The programs are
// window-system programs, so a double click opens the dialog without a
// console window coming and going; a command line given to one finds its
// console here: the console it was started from, the files or pipes its
// starter handed it, or, started from the desktop with arguments (a file
// dropped on the program), a console of its own that stays until a key is
// pressed, so the result can be read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct ConsoleSituation {
  bool command_line = false;    // arguments were given (without them: the dialog)
  bool parent_console = false;  // the process that started it has a console, now shared
  bool output_given = false;    // standard output is a file, pipe or console handed over
  bool error_given = false;     // the same for standard error
};

enum class ConsoleChoice {
  kNone,            // the dialog: no console
  kParent,          // the starter's console; standard handles not given are opened on it
  kHandlesAsGiven,  // no console: the output goes where the starter sent it
  kOwnUntilKey,     // a console of its own, which waits for a key before the program ends
};

ConsoleChoice ChooseConsole(const ConsoleSituation& situation);

// The folder a program started from the desktop works in: the one holding
// the first file dropped on it (Explorer gives full paths, and starts the
// program in a folder of its own choosing), so the results the programs
// write in the current folder land beside that file. Empty (stay where it
// is) unless every argument after the program's name is a full Windows path
// with a folder part.
std::string DroppedFilesFolder(const std::vector<std::string>& arguments);

}  // namespace shell
