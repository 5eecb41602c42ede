// A whole range of frames loaded at once, as the program did while it held
// every frame: the plain run, the tests of the frame window and the fuzz
// target of the frame checks load through it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "picbake/bmp_frame.h"
#include "shell/work_memory.h"

namespace picbake {

// Loads frames start..end (names from base) into work blocks of work,
// checks each and counts its histogram; stops at the first failure and
// returns its text ("" when all frames are in store). With several threads
// the frames are loaded side by side, with the same result: the first
// failure in frame order, and the blocks in work in frame order.
// stop_requested, when given, is asked before each frame (from the loading
// threads); once it answers true loading ends with shell::kCancelledMessage.
std::string LoadFrameRange(std::string_view base, int32_t start, int32_t end, shell::WorkBlockTable& work,
                           FrameStore& store, int threads = 1, const std::function<bool()>& stop_requested = {});

}  // namespace picbake
