// S05 series made from the project's sample pictures, for the reelpack
// benchmarks and tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench_frames {

using Frames = std::vector<std::vector<uint8_t>>;

// The first `count` sample pictures at w × h, each pixel mapped to the
// nearest of 16 fixed colours, as S05 images (window in the top-left corner).
Frames FixedPaletteSeries(int w, int h, int count);

// The sample pictures as picbake converts them when picbake is part of the
// build (its own palettes, dithering and scene handling), else the fixed
// palette series.
Frames SampleSeries(int w, int h, int count);
// Which of the two SampleSeries gives.
std::string SampleSeriesSource();

// "1.23 0.98 0.50": the system's load averages over 1, 5 and 15 minutes.
std::string LoadAverage();

}  // namespace bench_frames
