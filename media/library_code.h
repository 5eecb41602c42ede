// Inside the media library: an FFmpeg error code as an outcome.
#pragma once

#include <string>

#include "media/outcome.h"

namespace media {

// The libraries' own text for code (av_strerror).
std::string LibraryText(int code);

// failure with the text of code as its reason (none for a code that is no error).
Outcome FailedWith(Failure failure, int code, std::string name = {});

}  // namespace media
