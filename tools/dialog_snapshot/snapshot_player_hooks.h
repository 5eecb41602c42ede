// The player window's hooks in player_snapshot (Qt and Win32 alike): a
// message the window would show goes to stderr instead, and the picture is
// refused, so a movie that does not load never makes a picture.
#pragma once

#include <cstdio>
#include <string_view>

#include "shell/dialog/dialog_core.h"

namespace snapshot {

inline shell::FrontEndHooks RefusingPlayerHooks(bool& refused) {
  shell::FrontEndHooks hooks;
  hooks.port.show_message = [&refused](std::string_view, std::string_view text, shell::MessageIcon) {
    std::fprintf(stderr, "player_snapshot: %.*s\n", static_cast<int>(text.size()), text.data());
    refused = true;
  };
  return hooks;
}

}  // namespace snapshot
