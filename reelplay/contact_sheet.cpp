/*
 * Turns chosen movie frames into one labelled picture. SheetChoice picks positions among the kept
 * frames, and the tiles built for a sheet go to DrawSheet, which sizes the buffer, paints the
 * background, copies in the pictures and writes a label under each. The label joins FrameLabel and
 * TimeText, and DrawText sets it in the built-in font through Fill. No state outlives a call: the
 * pixels live in the caller's vector, three bytes a pixel, row after row.
 */
#include "reelplay/contact_sheet.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace reelplay {
namespace {

constexpr int kGap = 8;          // around and between the tiles
constexpr int kLabelScale = 2;   // glyphs at twice their size
// Two times 7 rows of glyph plus 8 makes 22: 4 rows above the text, 14 of text and 4 below.
constexpr int kLabelBand = kGlyphHeight * kLabelScale + 8;  // under each tile
constexpr Rgb kBackground{32, 32, 32};
constexpr Rgb kInk{235, 235, 235};

struct Glyph {
  char character;
  std::array<uint8_t, kGlyphHeight> rows;  // five bits a row, the leftmost pixel in bit 4
};

// FindGlyph searches in sequence, so the order is free; a new character in a label needs an entry
// here or it shows as a gap.
constexpr Glyph kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'f', {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}}, {'s', {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
};

const Glyph* FindGlyph(char c) {
  for (const Glyph& glyph : kFont) {
    if (glyph.character == c) return &glyph;
  }
  return nullptr;
}

void Fill(std::vector<uint8_t>& rgb, int width, int height, int x0, int y0, int w, int h, Rgb colour) {
  // Both loops clip to the picture, so text may run over an edge without writing outside the
  // buffer.
  for (int y = std::max(0, y0); y < std::min(height, y0 + h); ++y) {
    for (int x = std::max(0, x0); x < std::min(width, x0 + w); ++x) {
      uint8_t* at = rgb.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
      at[0] = colour.r;
      at[1] = colour.g;
      at[2] = colour.b;
    }
  }
}

}  // namespace

std::vector<size_t> SheetChoice(size_t kept, size_t most) {
  std::vector<size_t> chosen;
  if (kept == 0 || most == 0) return chosen;
  if (kept <= most) {
    for (size_t k = 0; k < kept; ++k) chosen.push_back(k);
    return chosen;
  }
  // The formula below divides by most - 1, which would be zero here.
  if (most == 1) return {0};
  // Adding half the divisor rounds to the nearest frame: 7 kept and 4 wanted give 1/3, 7/3, 13/3
  // and 19/3, so 0, 2, 4, 6. As kept exceeds most, the step is above one and no frame repeats.
  for (size_t i = 0; i < most; ++i) chosen.push_back((i * (kept - 1) + (most - 1) / 2) / (most - 1));
  return chosen;
}

std::string TimeText(int64_t tick) {
  // Rounding before the split lets a carry reach the seconds and minutes. Tick 8 gives 830 / 60 =
  // 13 hundredths.
  const int64_t hundredths = (tick * 100 + 30) / 60;
  char text[40];
  std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", static_cast<long long>(hundredths / 6000),
                static_cast<long long>(hundredths / 100 % 60), static_cast<long long>(hundredths % 100));
  return text;
}

std::string FrameLabel(int64_t source_frame) {
  char text[32];
  std::snprintf(text, sizeof text, "f%04lld", static_cast<long long>(source_frame));
  return text;
}

int DrawText(std::vector<uint8_t>& rgb, int width, int height, int x, int y, const std::string& text, int scale,
             Rgb colour) {
  int at = x;
  for (const char c : text) {
    if (const Glyph* glyph = FindGlyph(c)) {
      for (int row = 0; row < kGlyphHeight; ++row) {
        for (int column = 0; column < kGlyphWidth; ++column) {
          if ((glyph->rows[static_cast<size_t>(row)] >> (kGlyphWidth - 1 - column)) & 1) {
            Fill(rgb, width, height, at + column * scale, y + row * scale, scale, scale, colour);
          }
        }
      }
    }
    at += (kGlyphWidth + kGlyphGap) * scale;
  }
  // Counts the gap after the last glyph too, and ignores clipping.
  return at - x;
}

void DrawSheet(const std::vector<SheetTile>& tiles, std::vector<uint8_t>& rgb, int& width, int& height) {
  const int count = static_cast<int>(tiles.size());
  // At least one column and one row, so no tiles still give a sheet of background and no division
  // by zero.
  const int columns = std::max(1, std::min(kSheetColumns, count));
  const int rows = std::max(1, (count + columns - 1) / columns);
  width = kGap + columns * (kScreenWidth + kGap);
  height = kGap + rows * (kScreenHeight + kLabelBand + kGap);
  rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
  Fill(rgb, width, height, 0, 0, width, height, kBackground);
  std::vector<uint8_t> tile_rgb;
  for (int i = 0; i < count; ++i) {
    const SheetTile& tile = tiles[static_cast<size_t>(i)];
    const int x0 = kGap + (i % columns) * (kScreenWidth + kGap);
    const int y0 = kGap + (i / columns) * (kScreenHeight + kLabelBand + kGap);
    ToRgb(tile.picture, tile_rgb);
    for (int y = 0; y < kScreenHeight; ++y) {
      // Unlike Fill this copy does not clip; it relies on the size computed above and on ToRgb
      // giving a full screen of pixels.
      std::copy_n(tile_rgb.begin() + static_cast<std::ptrdiff_t>(y) * kScreenWidth * 3, kScreenWidth * 3,
                  rgb.begin() + (static_cast<std::ptrdiff_t>(y0 + y) * width + x0) * 3);
    }
    const std::string label = FrameLabel(tile.source_frame) + " " + TimeText(tile.shown_tick);
    DrawText(rgb, width, height, x0, y0 + kScreenHeight + 4, label, kLabelScale, kInk);
  }
}

}  // namespace reelplay
