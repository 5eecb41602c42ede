// The two files written for every frame: the S05 screen image and the
// double-size preview bitmap.
#pragma once

#include <cstdint>
#include <vector>

#include "picbake/bmp_frame.h"
#include "picbake/colour_code.h"
#include "picbake/pixel_mapping.h"
#include "format/s05.h"

namespace picbake {

using format::kS05FileSize;

// Writes the kS05FileSize bytes of the S05 file of index and palette at image.
void WriteS05Image(const IndexMap& index, const ScreenPalette& palette, uint8_t* image);

// Size of the preview of a w × h picture: 54 + 2h × 6w.
int32_t PreviewFileSize(int32_t width, int32_t height);
// The largest: of a 256 × 212 picture.
inline constexpr int32_t kLargestPreviewSize = format::kBmpHeaderBytes + 2 * kScreenHeight * 6 * kScreenWidth;

// Writes the preview bitmap of frame (header taken from the frame's first
// 54 bytes), index and palette into the bytes at preview (room for its
// size); returns the size.
int32_t WritePreviewPicture(const FrameRecord& frame, const IndexMap& index, const ScreenPalette& palette,
                            uint8_t* preview);

}  // namespace picbake
