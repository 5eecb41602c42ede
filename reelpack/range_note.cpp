/*
 * Appends the note only when the stream is longer than kStreamRangeBytes; exactly that length
 * still fits.
 */
#include "reelpack/range_note.h"

#include "format/movie.h"

namespace reelpack {

std::string WithRangeNote(std::string_view message, int64_t stream_length) {
  std::string text(message);
  if (stream_length > format::kStreamRangeBytes) text += kBeyondRangeNote;
  return text;
}

}  // namespace reelpack
