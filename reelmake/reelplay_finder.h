// Where reelplay is, for the line of a finished run's summary that says how
// to watch the movie (the command line's and the dialog's alike).
#pragma once

#include <string>

namespace reelmake {

// How to start reelplay: its path when it is beside the program at
// program_path (or in the build tree's reelplay/ folder), "reelplay" when
// it is on the PATH, else "".
std::string FindReelplay(const std::string& program_path);

}  // namespace reelmake
