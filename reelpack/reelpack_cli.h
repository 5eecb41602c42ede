// The command line of reelpack:
//   reelpack [-e N] [--width X] [--height Y] [-l 1..10] [-t N] [-o DIR] FILE
#pragma once

namespace reelpack {

// Exit status: 0 the movie was made with at least one frame, 1 any other
// message (a movie that kept no frame included), 2 usage error, 130 stopped
// with Ctrl-C (143, 129 other requests).
int RunCommandLine(int argc, char** argv);

}  // namespace reelpack
