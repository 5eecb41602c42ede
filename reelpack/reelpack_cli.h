// The command line of reelpack:
//   reelpack [--end N] [--width X] [--height Y] [--level 1..10] [--threads N] [--output-dir DIR] FILE
#pragma once

namespace reelpack {
int RunCommandLine(int argc, char** argv);
}
