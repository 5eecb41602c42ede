/*
 * Builds the message for a movie stream that is too long, working out from the kept frames how
 * much of the part would fit.
 */
#include "reelmake/stream_range.h"

#include "reelmake/clip_time.h"
#include "format/movie.h"
#include "shell/command_line_text.h"
#include "shell/message_detail.h"

namespace reelmake {

std::string StreamBeyondRange(const std::string& video, int64_t start, int64_t stream_bytes,
                              const std::vector<reelplay::KeptFrame>& frames) {
  if (stream_bytes <= format::kStreamRangeBytes) return {};
  int64_t fitting_pictures = 0;
  // The search stops at the first record ending beyond the range, so it relies on the frames being
  // in stream order. If none does, the fitting time stays 0.
  for (const reelplay::KeptFrame& frame : frames) {
    if (static_cast<int64_t>(frame.position) + frame.record_length > format::kStreamRangeBytes) {
      fitting_pictures = frame.source_frame;
      break;
    }
  }
  // The integer division drops the fraction of a second: 2.7 s becomes 2.0 s, so the suggested
  // duration never runs past the picture found.
  const int64_t fitting = PictureOffset(fitting_pictures) / kMicrosecondsPerSecond * kMicrosecondsPerSecond;
  const shell::MessageLanguage language = shell::CommandLineLanguage();
  return shell::TextIn(language,
                       "%s: 動画のストリームが %s バイトで、プレーヤーが読む %s バイトを超えます。収まるのはこの部分の"
                       "最初の %s です: もっと短い部分にして下さい（例 --duration %s%s）",
                       {video, shell::GroupedNumber(stream_bytes), shell::GroupedNumber(format::kStreamRangeBytes),
                        ClipTimeText(fitting), ClipTimeText(fitting),
                        start > 0 ? shell::TextIn(language, " と --start %s", {ClipTimeText(start)}) : std::string()});
}

}  // namespace reelmake
