// PNG pictures, encoded in memory (libpng's simplified interface) so they can
// be written as whole files. A build without libpng has none: every call then
// gives kNoPngSupport and PngOutputAvailable() is false.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reelplay/screen_picture.h"

namespace reelplay {

inline constexpr std::string_view kNoPngSupport = "this reelplay was built without libpng: it writes no PNG file";

bool PngOutputAvailable();

// A picture of width × height entry numbers under a palette of 16 colours.
std::string EncodePalettePng(int width, int height, std::span<const uint8_t> entries,
                             const std::array<Rgb, kScreenColours>& colours, std::vector<uint8_t>& png);

// A picture of width × height red, green, blue bytes.
std::string EncodeRgbPng(int width, int height, std::span<const uint8_t> rgb, std::vector<uint8_t>& png);

// Reads a PNG back as red, green, blue bytes (for checks of what was written).
std::string DecodePng(std::span<const uint8_t> png, int& width, int& height, std::vector<uint8_t>& rgb);

}  // namespace reelplay
