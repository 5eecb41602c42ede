// The screen as a picture: a display page (256 × 212 pixels, two a byte,
// left pixel in the high nibble, lines of 128 bytes) seen through the
// palette of the record that drew it.
//
// A palette entry (format/palette_entry.h) stands for one of the 512 colours,
// written here as its colour code red × 64 + green × 8 + blue. A code is
// shown with each primary at picbake's Level8 value, as the previews show it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "format/screen.h"

namespace reelplay {

inline constexpr int kScreenWidth = format::kScreenWidth;
inline constexpr int kScreenHeight = format::kScreenHeight;
inline constexpr int kScreenColours = format::kPaletteEntries;

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The colour code of entry k of a palette of 32 bytes.
int EntryColourCode(std::span<const uint8_t> palette, int k);
Rgb ColourOfCode(int code);

struct ScreenPicture {
  std::array<Rgb, kScreenColours> colours{};
  std::vector<uint8_t> pixels = std::vector<uint8_t>(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);  // entries
};

// The picture of a display page under a record's palette.
void ShowPage(const uint8_t* page, std::span<const uint8_t> palette, ScreenPicture& picture);

// The picture at double size (every pixel a 2 × 2 block): entry numbers,
// 512 × 424, row after row.
void DoubleSize(const ScreenPicture& picture, std::vector<uint8_t>& pixels);

// The picture at scale 1 as red, green, blue bytes.
void ToRgb(const ScreenPicture& picture, std::vector<uint8_t>& rgb);

}  // namespace reelplay
