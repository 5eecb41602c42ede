// Pictures larger than the movie's window: the window is the top-left
// width × height of each 256 × 212 picture, and whatever lies right of it or
// below it is not in the movie. The run looks for pixels there that are not
// palette index 0 (the black a smaller picture leaves around it) and says so
// after the run; the movie's bytes stay as they are.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "shell/message_language.h"

namespace reelpack {

// Whether any pixel of the S05 image's pixel area outside the top-left
// width × height (width even) is not palette index 0. An image shorter than
// an S05 file is not looked at (false).
bool ReachesBeyondWindow(std::span<const uint8_t> s05_image, int width, int height);

// The note in the language, naming the command line's options: "the
// pictures reach beyond the window (184 × 138): their right or bottom part
// is not in the movie; see --width/--height".
std::string BeyondWindowNote(shell::MessageLanguage language, int width, int height);

// The same note naming the dialog's fields (横幅 X / 縦幅 Y), for the dialog's
// second line.
std::string BeyondWindowDialogNote(shell::MessageLanguage language, int width, int height);

}  // namespace reelpack
