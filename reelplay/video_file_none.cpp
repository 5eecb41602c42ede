// The video interface of a build without FFmpeg's libraries.
#include "reelplay/video_file.h"

namespace reelplay {

// Stands in for the video writer when the libraries are absent: Open, AddTick, Finish and
// ProbeVideo give the same refusal and touch no file. State is empty, yet must be complete here,
// because the unique_ptr's destructor needs it.
struct MovieVideo::State {};

bool VideoOutputAvailable() { return false; }

MovieVideo::MovieVideo() = default;
MovieVideo::~MovieVideo() = default;
std::string MovieVideo::Open(const std::string&, std::span<const uint8_t>, int64_t) { return std::string(kNoVideoSupport); }
std::string MovieVideo::AddTick(const ScreenPicture&) { return std::string(kNoVideoSupport); }
std::string MovieVideo::Finish() { return std::string(kNoVideoSupport); }
void MovieVideo::Abandon() {}
std::string MovieVideo::codec_name() const { return codec_; }
int64_t MovieVideo::ticks_added() const { return ticks_added_; }

std::string ProbeVideo(const std::string&, VideoProbe&, const std::vector<int64_t>&) { return std::string(kNoVideoSupport); }

}  // namespace reelplay
