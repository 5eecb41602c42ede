// The S05 image is laid out in format/s05.h.
//
// Preview bitmap, 24 bits per pixel, pixel data at 54, bottom row first; each
// picture pixel becomes a 2 × 2 block in the Level8 colour of its entry:
//
// | Offset | Size | Field               | Content                                   |
// |--------|------|---------------------|-------------------------------------------|
// | 0      | 54   | headers             | the frame file's first 54 bytes, except:  |
// | 2      | 4    | file size           | 54 + 2h × stride                          |
// | 10     | 4    | pixel data offset   | 54                                        |
// | 14     | 4    | info header size    | 40 (the frame's own when it is 40)        |
// | 18     | 4    | width               | 2w                                        |
// | 22     | 4    | height              | 2h                                        |
// | 34     | 4    | image size          | 2h × stride                               |
// | 54     | 2h × stride | pixel rows   | blue, green, red; stride = 6w             |
#include "picbake/s05_image.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "shell/bytes.h"
#include "format/s05.h"

namespace picbake {
namespace {




}  // namespace

void WriteS05Image(const IndexMap& index, const ScreenPalette& palette, uint8_t* image) {
  // Every byte is written: the header, the pixel rows, the gap and the
  // palette (a reused buffer is not cleared first).
  std::fill(image, image + format::kS05HeaderBytes, 0);
  image[0] = format::kS05TypeByte;
  shell::WriteU16LE(&image[format::kS05LastAddressOffset], format::kS05LastAddress);
  const uint8_t* indices = index.index.data();
  uint8_t* pixels = image + format::kS05PixelOffset;
  for (int32_t i = 0; i < format::kScreenPixelBytes; ++i) {
    pixels[i] = static_cast<uint8_t>(format::ByteOfPixels(indices[2 * i], indices[2 * i + 1]));
  }
  std::fill(pixels + format::kScreenPixelBytes, image + format::kS05PaletteOffset, 0);
  for (int k = 0; k < kPaletteEntries; ++k) {
    format::WritePaletteEntry(palette[k] & (kColourCodes - 1),
                             &image[format::kS05PaletteOffset + format::kPaletteEntryBytes * k]);
  }
}

int32_t PreviewFileSize(int32_t width, int32_t height) {
  return format::kBmpHeaderBytes + 2 * height * format::BmpStride(2 * width);
}

int32_t WritePreviewPicture(const FrameRecord& frame, const IndexMap& index, const ScreenPalette& palette,
                            uint8_t* preview) {
  const int32_t w = std::min(frame.width, kScreenWidth), h = std::min(frame.height, kScreenHeight);
  const int32_t stride = format::BmpStride(2 * w);
  const int32_t size = PreviewFileSize(w, h);
  // Rows of a width that is a multiple of 4 carry no padding, so every byte
  // is written below; only other widths need the clearing.
  std::fill(preview, stride == 6 * w ? preview + format::kBmpHeaderBytes : preview + size, 0);
  std::memcpy(preview, frame.bytes, static_cast<size_t>(std::clamp(frame.length, 0, format::kBmpHeaderBytes)));
  shell::WriteU32LE(&preview[format::kBmpFileSizeField], static_cast<uint32_t>(size));
  shell::WriteU32LE(&preview[format::kBmpPixelOffsetField], format::kBmpHeaderBytes);
  if (frame.info_header_size > format::kBmpInfoHeaderBytes) shell::WriteU32LE(&preview[format::kBmpInfoHeaderSizeField], format::kBmpInfoHeaderBytes);
  shell::WriteU32LE(&preview[format::kBmpWidthField], static_cast<uint32_t>(2 * w));
  shell::WriteU32LE(&preview[format::kBmpHeightField], static_cast<uint32_t>(2 * h));
  shell::WriteU32LE(&preview[format::kBmpImageSizeField], static_cast<uint32_t>(2 * h * stride));

  // Each entry's colour twice over (blue, green, red, blue, green, red) in
  // the low 6 bytes of 8: a pixel is one 8-byte write whose last 2 bytes the
  // next pixel writes over (the line built has room past its last pixel).
  // A line is built apart and copied whole into its two rows: written pixel
  // by pixel into the preview, which no cache holds, the writes waited for
  // each line of memory in turn.
  static_assert(std::endian::native == std::endian::little, "the patterns are written low byte first");
  std::array<uint64_t, kPaletteEntries> doubled;
  for (int k = 0; k < kPaletteEntries; ++k) {
    const uint64_t blue = static_cast<uint8_t>(Level8(CodeBlue(palette[k])));
    const uint64_t green = static_cast<uint8_t>(Level8(CodeGreen(palette[k])));
    const uint64_t red = static_cast<uint8_t>(Level8(CodeRed(palette[k])));
    const uint64_t one = blue | green << 8 | red << 16;
    doubled[k] = one | one << 24;
  }
  constexpr size_t kPixelBytes = 6;
  // Picture row y gives preview lines 2y and 2y + 1, stored as rows
  // 2h − 1 − 2y and 2h − 2 − 2y.
  std::array<uint8_t, kPixelBytes * kScreenWidth + sizeof(uint64_t)> built;
  const size_t line_bytes = kPixelBytes * static_cast<size_t>(std::max(w, 0));
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* line = preview + format::kBmpHeaderBytes + static_cast<size_t>(2 * h - 1 - 2 * y) * stride;
    const uint8_t* indices = index.index.data() + static_cast<size_t>(y) * kScreenWidth;
    for (int32_t x = 0; x < w; ++x) std::memcpy(&built[kPixelBytes * x], &doubled[indices[x] & 0x0F], sizeof(uint64_t));
    std::memcpy(line, built.data(), line_bytes);
    std::memcpy(line - stride, built.data(), line_bytes);
  }
  return size;
}

}  // namespace picbake
