// The command line of bankcut: `bankcut PATH/mov.bin`, `bankcut --help`.
#pragma once

namespace bankcut {

// Runs the split on the one file argument and returns the exit status:
// 0 success, 1 the run ended with any other message, 2 usage error.
int RunCommandLine(int argc, char** argv);

}  // namespace bankcut
