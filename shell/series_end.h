// How far a numbered series of frame files goes: the programs that read a
// series take it, when no end number is given, from its first frame up to
// the last one before a gap.
#pragma once

#include "shell/text.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The highest number a four-digit frame name can carry.

// The name of frame n of a series.
using FrameNameOf = std::function<std::string(int32_t n)>;

// The last number n from first on such that every frame first..n is there,
// at most kLastFrameNumber. A frame is there when its file exists (found as
// the loader finds it, letter case aside), even if it cannot be read: the
// run then names it. When frame first itself cannot be opened the answer is
// first, so the run reports that frame.
int32_t FindSeriesEnd(const FrameNameOf& name_of, int32_t first);

// The frame number a file name carries: the four characters in front of its
// four-character extension ("clip0042.bmp", "0042.S05"), when all four are
// digits; nothing otherwise. Trailing white space is not part of the name.
std::optional<int32_t> FrameNumberInName(std::string_view name);

// The frames of a series from its first to its last.
struct SeriesSpan {
  int32_t first = 0;
  int32_t last = 0;
  bool operator==(const SeriesSpan&) const = default;
};

// The unbroken run of frames that holds frame `chosen`: down to the frame
// after the nearest gap below it, up to the frame before the nearest gap
// above it ("there" as for FindSeriesEnd); nothing when frame `chosen` itself
// is not there.
std::optional<SeriesSpan> SeriesAround(const FrameNameOf& name_of, int32_t chosen);

}  // namespace shell
