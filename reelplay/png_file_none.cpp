// The PNG interface of a build without libpng.
#include "reelplay/png_file.h"

namespace reelplay {

bool PngOutputAvailable() { return false; }

// Fails before looking at the picture, and png keeps what it held.
std::string EncodePalettePng(int, int, std::span<const uint8_t>, const std::array<Rgb, kScreenColours>&,
                             std::vector<uint8_t>&) {
  return std::string(kNoPngSupport);
}

std::string EncodeRgbPng(int, int, std::span<const uint8_t>, std::vector<uint8_t>&) { return std::string(kNoPngSupport); }

// Width, height and rgb stay as the caller set them, so the returned text must be checked first.
std::string DecodePng(std::span<const uint8_t>, int&, int&, std::vector<uint8_t>&) { return std::string(kNoPngSupport); }

}  // namespace reelplay
