// The straightforward palette search and scene judgement, step by step as
// the algorithms read, without any of the shortcuts of the real ones. The
// benchmark measures the real ones against these, and the tests check that
// both give the same results.
#pragma once

#include <cstdint>

#include <string>

#include "picbake/bmp_frame.h"
#include "picbake/colour_code.h"
#include "picbake/conversion_run.h"
#include "picbake/palette.h"

namespace picbake::reference {

// Every slot tries all 512 candidates, each costed over all 512 codes and
// the counted entries. With abandon_sums a candidate's sum stops once it
// exceeds the best so far (the one shortcut that the search itself names).
ScreenPalette SearchScreenPalette(const SceneHistogram& weights, ColourMode mode, bool abandon_sums = false);

// Byte by byte over the rows, columns and the three bytes of each pixel,
// with the width, height and stride of frame a.
int64_t FrameDifference(const FrameRecord& a, const FrameRecord& b);

// Frame f's histogram plus its neighbours', every difference computed anew.
void BuildSceneHistogram(const FrameStore& store, int32_t f, int scene_limit, SceneHistogram& out);

// A whole run done plainly, as the program did it while it held every frame:
// all frames of the range loaded and checked first, then frame after frame
// converted (the scene walk above, the real palette search and pixel
// mapping) and its two files written. Returns the run's final message
// ("終了しました" or the first failure).
std::string ConvertSeriesPlainly(const ConversionSettings& settings);

}  // namespace picbake::reference
