// Colour codes: the 512 colours of the screen, 3 bits per primary.
//
// A ColourCode is red × 64 + green × 8 + blue, each component 0..7. A 24-bit
// colour belongs to the code made of the top three bits of its components.
// Level8 is the 8-bit value that a 3-bit component stands for (c × 255 / 7).
#pragma once

#include <array>
#include <cstdint>

#include "format/palette_entry.h"
#include "format/screen.h"

namespace picbake {

using format::kColourCodes;
using format::kPaletteEntries;

// 512 counts or weights indexed by ColourCode.
using ColourHistogram = std::array<int32_t, kColourCodes>;
using SceneHistogram = std::array<int32_t, kColourCodes>;

// 16 ColourCodes; entry 0 is always 0 (black). A code may stand in several entries.
using ScreenPalette = std::array<int32_t, kPaletteEntries>;

using format::CodeBlue;
using format::CodeGreen;
using format::CodeRed;

constexpr int ColourCodeOf(int red8, int green8, int blue8) {
  return (red8 / 32) * 64 + (green8 / 32) * 8 + blue8 / 32;
}

constexpr int Level8(int component) { return component * 255 / 7; }

}  // namespace picbake
