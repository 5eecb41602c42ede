// A frame's picture in three planes of its own, the form the whole-frame
// oracles read: the conversion itself fills split rows (FillSplitPlanes)
// into its work block, and the tests compare it with these.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "picbake/bmp_frame.h"

namespace picbake {

// The working picture of a frame in planes of its own.
struct RgbImage {
  int32_t width = 0;
  int32_t height = 0;
  std::array<std::vector<int32_t>, 3> channel;

  int32_t At(int32_t x, int32_t y, int c) const { return channel[c][static_cast<size_t>(y) * width + x]; }
  RgbPlanes Planes() const { return {width, height, {channel[0].data(), channel[1].data(), channel[2].data()}}; }
};

// The planes of a checked frame, written to planes[0..2] (width × height
// values each); 16 pixels at a time where AVX2 may run.
void FillRgbPlanes(const FrameRecord& frame, const std::array<int32_t*, 3>& planes);

// The RgbImage of a checked frame.
void BuildRgbImage(const FrameRecord& frame, RgbImage& image);

}  // namespace picbake
