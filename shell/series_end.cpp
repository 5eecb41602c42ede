/*
 * Finds the bounds of a numbered series by asking for one frame name after another until a file is
 * not found or the number range ends. Nothing is listed from the folder, so the cost grows with
 * the length of the series.
 */
#include "shell/series_end.h"

#include "shell/text.h"
#include "shell/whole_file.h"

namespace shell {

int32_t FindSeriesEnd(const FrameNameOf& name_of, int32_t first) {
  int32_t length = 0;
  // The first frame must measure without any failure, while a later one ends the series only when
  // it is not found.
  if (first < 0 || first >= kLastFrameNumber || MeasureFileOutcome(name_of(first), length) != FileOutcome::kNone) return first;
  int32_t last = first;
  while (last < kLastFrameNumber && MeasureFileOutcome(name_of(last + 1), length) != FileOutcome::kNotFound) ++last;
  return last;
}

namespace {

bool FrameIsThere(const FrameNameOf& name_of, int32_t n) {
  int32_t length = 0;
  return MeasureFileOutcome(name_of(n), length) != FileOutcome::kNotFound;
}

}  // namespace

std::optional<int32_t> FrameNumberInName(std::string_view name) {
  name = TrimTrailingWhiteSpace(name);
  constexpr size_t kDigits = 4, kExtension = 4;
  if (name.size() < kDigits + kExtension) return std::nullopt;
  // In "clip0042.bmp", 12 characters long, this takes the four from position 4: "0042", read below
  // as 42.
  const std::string_view digits = name.substr(name.size() - kDigits - kExtension, kDigits);
  int32_t number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

std::optional<SeriesSpan> SeriesAround(const FrameNameOf& name_of, int32_t chosen) {
  // The range is checked first, so name_of is never asked for a number outside it.
  if (chosen < 0 || chosen > kLastFrameNumber || !FrameIsThere(name_of, chosen)) return std::nullopt;
  SeriesSpan span{chosen, chosen};
  while (span.first > 0 && FrameIsThere(name_of, span.first - 1)) --span.first;
  while (span.last < kLastFrameNumber && FrameIsThere(name_of, span.last + 1)) ++span.last;
  return span;
}

}  // namespace shell
