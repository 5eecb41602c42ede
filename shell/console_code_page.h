// The Windows console's output code page: UTF-8 while a program runs, the
// user's own again when it ends, however it ends (its main returning, exit,
// or the immediate end that a second Ctrl-C brings on the console's handler
// thread).
#pragma once

namespace shell {

// Sets the console's output code page to UTF-8 and keeps the one it had;
// false when there is no console, it is UTF-8 already or would not change.
bool SwitchConsoleOutputToUtf8();

// Gives the console back the code page kept by SwitchConsoleOutputToUtf8,
// once; does nothing when none is kept. Safe from any thread.
void RestoreConsoleCodePage();

}  // namespace shell
