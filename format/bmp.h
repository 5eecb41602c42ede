// The BMP picture as the chain writes and reads it: the pictures picbake
// converts (reelmake and samplegen write them, picbake reads them) and
// picbake's previews. Little-endian fields:
//
// | Offset | Size   | Field               | Written                | Read by picbake             |
// |--------|--------|---------------------|------------------------|-----------------------------|
// | 0      | 2      | signature           | "BM"                   | "BM"                        |
// | 2      | 4      | file size           | 54 + h × stride        | not read                    |
// | 10     | 4      | pixel data offset   | 54                     | where the bottom row begins |
// | 14     | 4      | info header size    | 40                     | 40 or more                  |
// | 18     | 4      | width w, signed     | w                      | a multiple of 4, 1..256     |
// | 22     | 4      | height h, signed    | h (bottom-up)          | 1..212 (negative: top-down) |
// | 26     | 2      | planes              | 1                      | not read                    |
// | 28     | 2      | bits per pixel      | 24                     | 24                          |
// | 30     | 4      | compression         | 0 (none)               | 0                           |
// | 34     | 4      | image size          | h × stride             | not read                    |
// | 38     | 4      | pixels per metre, x | 2835 (72 dots an inch) | not read                    |
// | 42     | 4      | pixels per metre, y | 2835                   | not read                    |
// | 46     | 8      | colours used, important | 0                  | not read                    |
// | offset | h × stride | pixel rows      | bottom row first; blue, green, red per pixel         |
//
// stride = (3w + 3) AND 0xFFFC: each row is padded to a multiple of 4 bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace format {

inline constexpr int32_t kBmpFileHeaderBytes = 14;
inline constexpr int32_t kBmpInfoHeaderBytes = 40;  // the information header as written; readers take longer ones
inline constexpr int32_t kBmpHeaderBytes = kBmpFileHeaderBytes + kBmpInfoHeaderBytes;  // 54
inline constexpr int32_t kBmpFileSizeField = 2;
inline constexpr int32_t kBmpPixelOffsetField = 10;
inline constexpr int32_t kBmpInfoHeaderSizeField = 14;
inline constexpr int32_t kBmpWidthField = 18;
inline constexpr int32_t kBmpHeightField = 22;
inline constexpr int32_t kBmpPlanesField = 26;
inline constexpr int32_t kBmpBitCountField = 28;
inline constexpr int32_t kBmpCompressionField = 30;
inline constexpr int32_t kBmpImageSizeField = 34;
inline constexpr int32_t kBmpXPixelsPerMetreField = 38;
inline constexpr int32_t kBmpYPixelsPerMetreField = 42;
inline constexpr int kBmpBitsPerPixel = 24;
inline constexpr int kBmpBytesPerPixel = 3;
inline constexpr uint32_t kBmpPixelsPerMetre = 2835;

// Row stride of a 24-bit bitmap w pixels wide: (w × 3 + 3) AND 0xFFFC.
constexpr int32_t BmpStride(int32_t width) { return (width * 3 + 3) & 0xFFFC; }

// The bytes of a 24-bit bottom-up BMP file of width × height pixels, its
// headers as the table gives them and every pixel byte 0.
std::vector<uint8_t> BlankBmp(int32_t width, int32_t height);

}  // namespace format
