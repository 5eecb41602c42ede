/*
 * Reads the player window's arguments for RunDialogProgram on each platform: an optional leading
 * "--play", then at most one movie name.
 */
#include "reelplay/reelplay_dialog.h"

namespace reelplay {

namespace {

constexpr std::string_view kPlayOption = "--play";

}  // namespace

std::optional<std::string> PlayerStartMovie(const std::vector<std::string>& arguments) {
  size_t at = 0;
  if (at < arguments.size() && arguments[at] == kPlayOption) ++at;
  if (at == arguments.size()) return std::string();
  // An empty name is refused because "" already means that no movie was given.
  if (at + 1 != arguments.size() || arguments[at].empty()) return std::nullopt;
  return arguments[at];
}

}  // namespace reelplay
