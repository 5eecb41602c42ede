// The pixel mapping of a whole RgbImage: the strength of every pixel in a
// map of its own, then the pairs mapped from it. The conversion works out
// only the strengths the second pixels of the pairs need (BuildCarryStrengths)
// and maps split rows; the tests hold it against these.
#pragma once

#include <cstdint>
#include <vector>

#include "picbake/pixel_mapping.h"
#include "picbake/reference/rgb_image.h"

namespace picbake {

// One value 0..255 per pixel of the picture, top row first.
using StrengthMap = std::vector<uint8_t>;

// Strength 255 − detail at every pixel when intermediate is on; all 0 when off.
void BuildStrengthMap(const RgbImage& image, bool intermediate, StrengthMap& strength);

// An image's planes split (SplitPlanes), held.
struct SplitImage {
  int32_t width = 0;
  int32_t height = 0;
  std::array<std::vector<int32_t>, 3> channel;

  SplitPlanes Planes() const { return {width, height, {channel[0].data(), channel[1].data(), channel[2].data()}}; }
};
SplitImage SplitRgbImage(const RgbImage& image);

// Fills the picture's area of index (the rest is set to 0).
void MapPixels(const RgbImage& image, const ScreenPalette& palette, const StrengthMap& strength, IndexMap& index);

}  // namespace picbake
