#include "shell/console_choice.h"

#include <cctype>

namespace shell {

ConsoleChoice ChooseConsole(const ConsoleSituation& situation) {
  if (!situation.command_line) return ConsoleChoice::kNone;
  if (situation.parent_console) return ConsoleChoice::kParent;
  // A starter that captures the output (a script's pipe, a log file) wants
  // no window of ours, even for the stream it left out.
  if (situation.output_given || situation.error_given) return ConsoleChoice::kHandlesAsGiven;
  return ConsoleChoice::kOwnUntilKey;
}

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "C:\..." or "\\server\share\...".
bool IsFullPath(std::string_view path) {
  const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
                     IsSeparator(path[2]);
  const bool share = path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2]);
  return drive || share;
}

}  // namespace

std::string DroppedFilesFolder(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) return {};
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (!IsFullPath(arguments[i])) return {};
  }
  std::string_view first = arguments[1];
  while (first.size() > 3 && IsSeparator(first.back())) first.remove_suffix(1);  // a folder dropped: "C:\a\"
  const size_t last = first.find_last_of("\\/");
  if (last == std::string_view::npos) return {};
  // A drive's root keeps its separator ("C:\"); a share's root is no folder to move to.
  if (last == 2 && first[1] == ':') return std::string(first.substr(0, 3));
  const std::string_view folder = first.substr(0, last);
  if (folder.size() >= 2 && IsSeparator(folder[0]) && IsSeparator(folder[1]) &&
      folder.find_first_of("\\/", 2) == std::string_view::npos) {
    return {};
  }
  return std::string(folder);
}

}  // namespace shell
