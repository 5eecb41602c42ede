// The two files of a frame built into vectors of their own size; the
// conversion writes them straight into its output blocks (WriteS05Image,
// WritePreviewPicture).
#pragma once

#include <cstdint>
#include <vector>

#include "picbake/s05_image.h"

namespace picbake {

// Fills image with the 30375 bytes of the S05 file of index and palette.
void BuildS05Image(const IndexMap& index, const ScreenPalette& palette, std::vector<uint8_t>& image);

// Fills preview with the preview bitmap of frame (header taken from the
// frame's first 54 bytes), index and palette.
void BuildPreviewPicture(const FrameRecord& frame, const IndexMap& index, const ScreenPalette& palette,
                         std::vector<uint8_t>& preview);

}  // namespace picbake
