// The S05 screen image: a file of 30,375 bytes holding one whole screen and
// its palette; screen address A is at file offset A + 7.
//
// | Offset | Size  | Field         | Content                                       |
// |--------|-------|---------------|-----------------------------------------------|
// | 0      | 1     | type byte     | 0xFE                                          |
// | 1      | 2     | first address | 0x0000, little-endian                         |
// | 3      | 2     | last address  | 0x769F                                        |
// | 5      | 2     | entry address | 0x0000                                        |
// | 7      | 27136 | pixel area    | 212 lines of 128 bytes, top line first        |
// | 27143  | 3200  | gap           | 0x00                                          |
// | 30343  | 32    | palette       | 16 palette entries of 2 bytes                 |
//
// Readers need only the pixel area and the palette.
#pragma once

#include <cstdint>

#include "format/palette_entry.h"
#include "format/screen.h"

namespace format {

inline constexpr int32_t kS05FileSize = 30375;
inline constexpr uint8_t kS05TypeByte = 0xFE;
inline constexpr int32_t kS05FirstAddressOffset = 1;
inline constexpr int32_t kS05LastAddressOffset = 3;
inline constexpr int32_t kS05EntryAddressOffset = 5;
inline constexpr uint16_t kS05LastAddress = 0x769F;
inline constexpr int32_t kS05HeaderBytes = 7;
inline constexpr int32_t kS05PixelOffset = kS05HeaderBytes;
inline constexpr int32_t kS05PaletteOffset = 30343;
static_assert(kS05PixelOffset + kScreenPixelBytes <= kS05PaletteOffset);
static_assert(kS05PaletteOffset + kPaletteBytes == kS05FileSize);

}  // namespace format
