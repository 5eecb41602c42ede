// A guess at why a frame of a numbered series is missing, from the frames
// around it: a series numbered from 1 where 0 was asked for, an end number
// past the last frame, a gap. The programs add it to "ファイルが見つかりません".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace shell {

// The name (path) of frame n of a series.
using SeriesFrameName = std::function<std::string(int32_t n)>;

// How far on either side of a missing frame its neighbours are looked for.
inline constexpr int32_t kSeriesHintReach = 100;

// How a front end tells the user to read the series from frame n instead:
// "give --start 1" on the command line, "set 開始番号 to 1" in a dialog.
using StartAdvice = std::function<std::string(int32_t n)>;

// For frame n missing from a series read from frame first on (first..n-1
// being there): "the series starts at clip0001.bmp?" when a frame follows
// and none of the range came before (with the advice after it where a
// program can start elsewhere: "the series starts at clip0001.bmp? give
// --start 1"), "a gap in the series: clip0451.bmp is there" when one follows
// after frames were read, "the series ends at clip0449.bmp?" when frames come
// only before; "" when no frame within kSeriesHintReach numbers is there.
// Names are given without their folder.
std::string MissingFrameHint(const SeriesFrameName& name_of, int32_t n, int32_t first,
                             const StartAdvice& advise_start = {});

}  // namespace shell
