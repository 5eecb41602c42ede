/*
 * Each builder first resizes its vector to the exact file size, because the writers fill a raw
 * pointer and can't grow it.
 */
#include "picbake/reference/picture_files.h"

#include <algorithm>

namespace picbake {

void BuildS05Image(const IndexMap& index, const ScreenPalette& palette, std::vector<uint8_t>& image) {
  image.resize(kS05FileSize);
  WriteS05Image(index, palette, image.data());
}

void BuildPreviewPicture(const FrameRecord& frame, const IndexMap& index, const ScreenPalette& palette,
                         std::vector<uint8_t>& preview) {
  // A larger frame is cut to the screen, the area index covers.
  const int32_t w = std::min(frame.width, kScreenWidth), h = std::min(frame.height, kScreenHeight);
  preview.resize(static_cast<size_t>(PreviewFileSize(w, h)));
  WritePreviewPicture(frame, index, palette, preview.data());
}

}  // namespace picbake
