// The player reads at most 12 MiB of a movie's stream: a longer movie is a
// failure of reelmake, which says how much of the part fits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reelplay/movie_playback.h"

namespace reelmake {

// "" when a stream of stream_bytes fits the player's range; else the
// message for the video: the stream's size, the time from the part's start
// up to the first kept frame whose record ends beyond the range (whole
// seconds), and the --duration that would fit.
std::string StreamBeyondRange(const std::string& video, int64_t start, int64_t stream_bytes,
                              const std::vector<reelplay::KeptFrame>& frames);

}  // namespace reelmake
