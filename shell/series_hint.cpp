/*
 * Builds the hint from at most two searches outward from the missing frame, upwards first and
 * downwards only when that finds nothing and no frame was read before. The answer depends on which
 * side has a neighbour and on whether the run had already passed its first frame.
 */
#include "shell/series_hint.h"

#include <algorithm>

#include "shell/file_system.h"
#include "shell/text.h"
#include "shell/whole_file.h"

namespace shell {
namespace {

std::string BareName(const std::string& path) { return path.substr(file_system::NameStart(path)); }

// The nearest frame that is there from n + step on, step by step, within
// the reach; -1 when none is.
int32_t NearestPresent(const SeriesFrameName& name_of, int32_t n, int32_t step) {
  // Starts at 1, since frame n itself is known to be missing; from 0 upwards the last number tried
  // is 100.
  for (int32_t distance = 1; distance <= kSeriesHintReach; ++distance) {
    const int32_t m = n + step * distance;
    if (m < 0 || m > kLastFrameNumber) return -1;
    if (IsFile(name_of(m))) return m;
  }
  return -1;
}

}  // namespace

std::string MissingFrameHint(const SeriesFrameName& name_of, int32_t n, int32_t first,
                             const StartAdvice& advise_start) {
  if (n < 0 || n > kLastFrameNumber) return {};
  const int32_t after = NearestPresent(name_of, n, 1);
  if (n > first) {
    if (after >= 0) return "a gap in the series: " + BareName(ResolveLetterCase(name_of(after))) + " is there";
    // Frame n - 1 needs no search: with n past first, the caller has already found it there.
    return "the series ends at " + BareName(ResolveLetterCase(name_of(n - 1))) + "?";
  }
  if (after >= 0) {
    const std::string hint = "the series starts at " + BareName(ResolveLetterCase(name_of(after))) + "?";
    // An empty advice function would throw when called, so it is tested first.
    return advise_start ? hint + " " + advise_start(after) : hint;
  }
  const int32_t before = NearestPresent(name_of, n, -1);
  if (before >= 0) return "the series ends at " + BareName(ResolveLetterCase(name_of(before))) + "?";
  return {};
}

}  // namespace shell
