// A palette entry as the screen's palette takes it: two bytes, the first
// red × 16 + blue, the second green, each component 0..7.
//
// | Byte | Bits 4-6 | Bits 0-2 |
// |------|----------|----------|
// | 0    | red      | blue     |
// | 1    | 0        | green    |
//
// A colour code is red × 64 + green × 8 + blue (0..511).
#pragma once

#include <cstdint>

#include "format/screen.h"

namespace format {

inline constexpr int kPaletteEntryBytes = 2;
inline constexpr int kPaletteBytes = kPaletteEntries * kPaletteEntryBytes;  // 32
inline constexpr int kComponentLevels = 8;
inline constexpr int kComponentMask = kComponentLevels - 1;
inline constexpr int kEntryRedShift = 4;

constexpr int CodeRed(int code) { return (code >> 6) & kComponentMask; }
constexpr int CodeGreen(int code) { return (code >> 3) & kComponentMask; }
constexpr int CodeBlue(int code) { return code & kComponentMask; }
constexpr int ColourCode(int red, int green, int blue) {
  return (red & kComponentMask) * kComponentLevels * kComponentLevels + (green & kComponentMask) * kComponentLevels +
         (blue & kComponentMask);
}

// The two bytes of the entry for `code`.
constexpr void WritePaletteEntry(int code, uint8_t* entry) {
  entry[0] = static_cast<uint8_t>(CodeRed(code) << kEntryRedShift | CodeBlue(code));
  entry[1] = static_cast<uint8_t>(CodeGreen(code));
}
// The colour code of the entry at `entry`; bits outside the components are ignored.
constexpr int PaletteEntryCode(const uint8_t* entry) {
  return ColourCode(entry[0] >> kEntryRedShift, entry[1], entry[0]);
}

}  // namespace format
