// How far a numbered series of frame files goes: the programs that read a
// series take it, when no end number is given, from its first frame up to
// the last one before a gap.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace shell {

// The highest number a four-digit frame name can carry.
inline constexpr int32_t kLastSeriesNumber = 9999;

// The name of frame n of a series.
using FrameNameOf = std::function<std::string(int32_t n)>;

// The last number n from first on such that every frame first..n is there,
// at most kLastSeriesNumber. A frame is there when its file exists (found as
// the loader finds it, letter case aside), even if it cannot be read: the
// run then names it. When frame first itself cannot be opened the answer is
// first, so the run reports that frame.
int32_t FindSeriesEnd(const FrameNameOf& name_of, int32_t first);

}  // namespace shell
