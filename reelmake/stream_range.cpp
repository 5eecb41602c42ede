#include "reelmake/stream_range.h"

#include "reelmake/clip_time.h"
#include "reelpack/movie_format.h"
#include "shell/message_detail.h"

namespace reelmake {

std::string StreamBeyondRange(const std::string& video, int64_t start, int64_t stream_bytes,
                              const std::vector<reelplay::KeptFrame>& frames) {
  if (stream_bytes <= reelpack::kStreamRangeBytes) return {};
  int64_t fitting_pictures = 0;
  for (const reelplay::KeptFrame& frame : frames) {
    if (static_cast<int64_t>(frame.position) + frame.record_length > reelpack::kStreamRangeBytes) {
      fitting_pictures = frame.source_frame;
      break;
    }
  }
  const int64_t fitting = PictureOffset(fitting_pictures) / kMicrosecondsPerSecond * kMicrosecondsPerSecond;
  return video + ": the movie's stream is " + shell::GroupedNumber(stream_bytes) + " bytes, beyond the " +
         shell::GroupedNumber(reelpack::kStreamRangeBytes) + " the player reads; the first " + ClipTimeText(fitting) +
         " of the part fit: choose a shorter part, e.g. --duration " + ClipTimeText(fitting) +
         (start > 0 ? " with --start " + ClipTimeText(start) : "");
}

}  // namespace reelmake
