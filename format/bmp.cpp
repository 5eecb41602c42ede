/*
 * Builds a whole bitmap file in one zero-filled vector, then writes in the header fields that are
 * not zero. The compression field, the colour counts, the row padding and the pixels depend on
 * that initial fill.
 */
#include "format/bmp.h"

#include <cstddef>

#include "shell/bytes.h"

namespace format {

std::vector<uint8_t> BlankBmp(int32_t width, int32_t height) {
  // Padding counts towards the image size: 5 × 2 pixels give 16 × 2 = 32 bytes, and a file of 86.
  const int32_t image_bytes = BmpStride(width) * height;
  std::vector<uint8_t> bmp(static_cast<size_t>(kBmpHeaderBytes) + static_cast<size_t>(image_bytes), 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  shell::WriteU32LE(&bmp[kBmpFileSizeField], static_cast<uint32_t>(bmp.size()));
  shell::WriteU32LE(&bmp[kBmpPixelOffsetField], kBmpHeaderBytes);
  shell::WriteU32LE(&bmp[kBmpInfoHeaderSizeField], kBmpInfoHeaderBytes);
  shell::WriteU32LE(&bmp[kBmpWidthField], static_cast<uint32_t>(width));
  shell::WriteU32LE(&bmp[kBmpHeightField], static_cast<uint32_t>(height));
  shell::WriteU16LE(&bmp[kBmpPlanesField], 1);
  shell::WriteU16LE(&bmp[kBmpBitCountField], kBmpBitsPerPixel);
  shell::WriteU32LE(&bmp[kBmpImageSizeField], static_cast<uint32_t>(image_bytes));
  shell::WriteU32LE(&bmp[kBmpXPixelsPerMetreField], kBmpPixelsPerMetre);
  shell::WriteU32LE(&bmp[kBmpYPixelsPerMetreField], kBmpPixelsPerMetre);
  return bmp;
}

}  // namespace format
