/*
 * Turns FFmpeg status codes into text and outcomes for the library's other classes, and sets
 * FFmpeg's log level, which is global to the process.
 */
#include "media/library_code.h"
#include "media/library_log.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace media {

std::string LibraryText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

Outcome FailedWith(Failure failure, int code, std::string name) {
  // av_strerror has no sensible text for a success code.
  return Outcome{failure, code < 0 ? LibraryText(code) : std::string(), std::move(name), 0};
}

void QuietLibraries() { av_log_set_level(AV_LOG_QUIET); }
void LibraryErrorsOnly() { av_log_set_level(AV_LOG_ERROR); }

}  // namespace media
