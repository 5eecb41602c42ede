// The command line of tonecast: `tonecast FILE.wav`, `tonecast --help`.
#pragma once

namespace tonecast {

// Runs the sound conversion on the one file argument and returns the exit
// status: 0 success, 1 the run ended with any other message, 2 usage error.
int RunCommandLine(int argc, char** argv);

}  // namespace tonecast
