// The check of a movie against its S05 series: every kept frame's window, as
// the player shows it, against the window of its source frame's image,
// colour for colour: a pixel's palette entry is resolved to its colour code
// on both sides (the movie reorders the palettes, so entry numbers differ).
//
// The series is named as reelpack reads it: any file of it, the name without
// its last 8 characters + four digits + ".s05" (format::SeriesFrameName).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/movie_decoder.h"
#include "reelplay/movie_playback.h"

namespace reelplay {

// Whether a name can be one of a series: it ends in ".s05" (any letter case)
// and is at least 8 characters long. The usage problem, or "".
std::string SeriesNameProblem(std::string_view series);

// The first pixel of a window where movie and source differ.
struct PixelDifference {
  int x = 0, y = 0;  // in the window
  int movie_entry = 0, source_entry = 0;
  int movie_code = 0, source_code = 0;
};

// Compares a decoded window (row_bytes × height bytes) under its palette with
// the window at the top-left of an S05 image (at least kS05MinimumBytes bytes).
std::optional<PixelDifference> FirstDifference(std::span<const uint8_t> window, std::span<const uint8_t> palette,
                                               int row_bytes, int height, std::span<const uint8_t> s05);

struct FrameMismatch {
  KeptFrame frame;
  PixelDifference pixel;
};

class SeriesCheck {
 public:
  explicit SeriesCheck(std::string_view series);

  // Loads the source image of a kept frame and compares. A message when the
  // image cannot be read; a difference is recorded, not a failure.
  std::string Check(const KeptFrame& kept, const format::DecodedFrame& decoded, int row_bytes, int height);

  int compared() const { return compared_; }
  const std::vector<FrameMismatch>& mismatches() const { return mismatches_; }
  const std::string& series() const { return series_; }
  // The image of a source frame.
  std::string SourcePath(int64_t source_frame) const;

 private:
  std::string series_;
  std::vector<uint8_t> image_;
  int compared_ = 0;
  std::vector<FrameMismatch> mismatches_;
};

}  // namespace reelplay
