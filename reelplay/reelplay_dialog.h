// The player window's start: on Qt a program of its own, reelplay-dialog,
// which reelplay starts when it is given no arguments or "--play [MOVIE]", so
// the command line never loads Qt (reelplay_dialog_qt.cpp); on Windows part
// of reelplay itself (reelplay_dialog_win32.cpp):
//   reelplay-dialog [--play] [MOVIE]     reelplay.exe [--play] [MOVIE]
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace reelplay {

// The movie to open at the start ("" for none), or nothing when the
// arguments after the program name are not [--play] [MOVIE].
std::optional<std::string> PlayerStartMovie(const std::vector<std::string>& arguments);

// Shows the player window until it is closed. Exit status: 0, the stop
// request's status when one closed it, 2 without a display or with wrong
// arguments (a message on stderr).
int RunDialogProgram(int argc, char** argv);

}  // namespace reelplay
