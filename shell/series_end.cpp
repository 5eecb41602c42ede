#include "shell/series_end.h"

#include "shell/whole_file.h"

namespace shell {

int32_t FindSeriesEnd(const FrameNameOf& name_of, int32_t first) {
  int32_t length = 0;
  if (first < 0 || first >= kLastSeriesNumber || !MeasureFile(name_of(first), length).empty()) return first;
  int32_t last = first;
  while (last < kLastSeriesNumber && MeasureFile(name_of(last + 1), length) != kFileNotFound) ++last;
  return last;
}

}  // namespace shell
