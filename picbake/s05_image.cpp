// S05 image file, 30375 bytes, little-endian; screen address A is at file
// offset A + 7:
//
// | Offset | Size  | Field         | Content                                       |
// |--------|-------|---------------|-----------------------------------------------|
// | 0      | 1     | type byte     | 0xFE                                          |
// | 1      | 2     | first address | 0x0000                                        |
// | 3      | 2     | last address  | 0x769F                                        |
// | 5      | 2     | entry address | 0x0000                                        |
// | 7      | 27136 | pixel area    | 212 rows of 128 bytes, top row first; a byte  |
// |        |       |               | holds the left pixel's index × 16 + the right |
// | 27143  | 3200  | gap           | 0x00                                          |
// | 30343  | 32    | palette       | 16 entries: red × 16 + blue, then green       |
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
#include <bit>
#include <cstring>

namespace picbake {
namespace {

constexpr uint8_t kTypeByte = 0xFE;
constexpr int32_t kLastAddress = 0x769F;
constexpr int32_t kHeaderSize = 7;
constexpr int32_t kBytesPerScreenRow = kScreenWidth / 2;
constexpr int32_t kPaletteOffset = 30343;

constexpr int32_t kPreviewHeadersSize = 54;
constexpr int32_t kInfoHeaderSize = 40;
constexpr int32_t kFileSizeField = 2;
constexpr int32_t kPixelOffsetField = 10;
constexpr int32_t kInfoHeaderSizeField = 14;
constexpr int32_t kWidthField = 18;
constexpr int32_t kHeightField = 22;
constexpr int32_t kImageSizeField = 34;

void Put16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v & 0xFF);
  at[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
void Put32(uint8_t* at, uint32_t v) {
  Put16(at, v & 0xFFFF);
  Put16(at + 2, v >> 16);
}

}  // namespace

void WriteS05Image(const IndexMap& index, const ScreenPalette& palette, uint8_t* image) {
  // Every byte is written: the header, the pixel rows, the gap and the
  // palette (a reused buffer is not cleared first).
  std::fill(image, image + kHeaderSize, 0);
  image[0] = kTypeByte;
  Put16(&image[3], kLastAddress);
  const uint8_t* indices = index.index.data();
  uint8_t* pixels = image + kHeaderSize;
  for (int32_t i = 0; i < kScreenHeight * kBytesPerScreenRow; ++i) {
    pixels[i] = static_cast<uint8_t>((indices[2 * i] & 0x0F) << 4 | (indices[2 * i + 1] & 0x0F));
  }
  std::fill(image + kHeaderSize + kScreenHeight * kBytesPerScreenRow, image + kPaletteOffset, 0);
  for (int k = 0; k < kPaletteEntries; ++k) {
    const int code = palette[k] & (kColourCodes - 1);
    image[kPaletteOffset + 2 * k] = static_cast<uint8_t>(CodeRed(code) * 16 + CodeBlue(code));
    image[kPaletteOffset + 2 * k + 1] = static_cast<uint8_t>(CodeGreen(code));
  }
}

void BuildS05Image(const IndexMap& index, const ScreenPalette& palette, std::vector<uint8_t>& image) {
  image.resize(kS05FileSize);
  WriteS05Image(index, palette, image.data());
}

int32_t PreviewFileSize(int32_t width, int32_t height) {
  return kPreviewHeadersSize + 2 * height * BmpStride(2 * width);
}

void BuildPreviewPicture(const FrameRecord& frame, const IndexMap& index, const ScreenPalette& palette,
                         std::vector<uint8_t>& preview) {
  const int32_t w = std::min(frame.width, kScreenWidth), h = std::min(frame.height, kScreenHeight);
  preview.resize(static_cast<size_t>(PreviewFileSize(w, h)));
  WritePreviewPicture(frame, index, palette, preview.data());
}

int32_t WritePreviewPicture(const FrameRecord& frame, const IndexMap& index, const ScreenPalette& palette,
                            uint8_t* preview) {
  const int32_t w = std::min(frame.width, kScreenWidth), h = std::min(frame.height, kScreenHeight);
  const int32_t stride = BmpStride(2 * w);
  const int32_t size = PreviewFileSize(w, h);
  // Rows of a width that is a multiple of 4 carry no padding, so every byte
  // is written below; only other widths need the clearing.
  std::fill(preview, stride == 6 * w ? preview + kPreviewHeadersSize : preview + size, 0);
  std::memcpy(preview, frame.bytes, static_cast<size_t>(std::clamp(frame.length, 0, kPreviewHeadersSize)));
  Put32(&preview[kFileSizeField], static_cast<uint32_t>(size));
  Put32(&preview[kPixelOffsetField], kPreviewHeadersSize);
  if (frame.info_header_size > kInfoHeaderSize) Put32(&preview[kInfoHeaderSizeField], kInfoHeaderSize);
  Put32(&preview[kWidthField], static_cast<uint32_t>(2 * w));
  Put32(&preview[kHeightField], static_cast<uint32_t>(2 * h));
  Put32(&preview[kImageSizeField], static_cast<uint32_t>(2 * h * stride));

  // Each entry's colour twice over (blue, green, red, blue, green, red) in
  // the low 6 bytes of 8: a pixel is one 8-byte write whose last 2 bytes the
  // next pixel writes over; the line's last pixel writes its 6 bytes alone.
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
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* line = preview + kPreviewHeadersSize + static_cast<size_t>(2 * h - 1 - 2 * y) * stride;
    const uint8_t* indices = index.index.data() + static_cast<size_t>(y) * kScreenWidth;
    for (int32_t x = 0; x + 1 < w; ++x) std::memcpy(line + kPixelBytes * x, &doubled[indices[x] & 0x0F], sizeof(uint64_t));
    if (w > 0) std::memcpy(line + kPixelBytes * (w - 1), &doubled[indices[w - 1] & 0x0F], kPixelBytes);
    std::memcpy(line - stride, line, static_cast<size_t>(stride));
  }
  return size;
}

}  // namespace picbake
