// Frames for the tests: S05 images built from window bytes, and random windows
// with the structure of a movie (areas that stay, areas that change, few colours).
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "format/movie.h"

namespace reelpack::testing {

// An S05 image whose window (row_bytes × height, row after row) is `window`,
// every other pixel byte 0, and palette entry k = (k, k) so entries can be traced.
inline std::vector<uint8_t> MakeS05(const format::WindowGeometry& g, const std::vector<uint8_t>& window) {
  std::vector<uint8_t> file(format::kS05FileSize, 0);
  file[0] = 0xFE;
  file[3] = 0x9F;
  file[4] = 0x76;
  for (int r = 0; r < g.height; ++r) {
    std::copy_n(window.begin() + r * g.row_bytes, g.row_bytes, file.begin() + format::kS05PixelOffset + r * format::kScreenLineBytes);
  }
  for (int k = 0; k < format::kPaletteEntries; ++k) {
    file[format::kS05PaletteOffset + 2 * k] = static_cast<uint8_t>(k);
    file[format::kS05PaletteOffset + 2 * k + 1] = static_cast<uint8_t>(k);
  }
  return file;
}

// A window of pixel bytes drawn from `colours` nibble values, in runs.
inline std::vector<uint8_t> RandomWindow(const format::WindowGeometry& g, std::mt19937& rng, int colours) {
  std::vector<uint8_t> window(static_cast<size_t>(g.Bytes()));
  std::uniform_int_distribution<int> nibble(0, colours - 1), run(1, 6);
  size_t i = 0;
  while (i < window.size()) {
    auto byte = static_cast<uint8_t>(nibble(rng) * 16 + nibble(rng));
    for (int n = run(rng); n > 0 && i < window.size(); --n) window[i++] = byte;
  }
  return window;
}

// `from` with about `percent` % of its bytes replaced, in short bursts.
inline std::vector<uint8_t> Changed(std::vector<uint8_t> from, std::mt19937& rng, int percent, int colours) {
  std::uniform_int_distribution<int> roll(0, 99), nibble(0, colours - 1), burst(1, 8);
  for (size_t i = 0; i < from.size(); ++i) {
    if (roll(rng) >= percent) continue;
    for (int n = burst(rng); n > 0 && i < from.size(); --n, ++i) {
      from[i] = static_cast<uint8_t>(nibble(rng) * 16 + nibble(rng));
    }
  }
  return from;
}

}  // namespace reelpack::testing
