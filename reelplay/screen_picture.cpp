/*
 * Turns a display page and its palette into one entry number per pixel plus a colour table, and
 * that picture into output buffers. ShowPage fills the ScreenPicture that the other two read:
 * DoubleSize keeps entry numbers, while ToRgb resolves them to colours. Buffers are resized, not
 * replaced, so a caller can reuse them from frame to frame.
 */
#include "reelplay/screen_picture.h"

#include <cstring>

#include "picbake/colour_code.h"
#include "format/movie_decoder.h"
#include "format/palette_entry.h"

namespace reelplay {

int EntryColourCode(std::span<const uint8_t> palette, int k) {
  // k is not checked here and must lie within the palette. At two bytes an entry, entry 9 starts
  // at byte 18.
  return format::PaletteEntryCode(palette.subspan(static_cast<size_t>(format::kPaletteEntryBytes * k)).data());
}

Rgb ColourOfCode(int code) {
  return {static_cast<uint8_t>(picbake::Level8(picbake::CodeRed(code))),
          static_cast<uint8_t>(picbake::Level8(picbake::CodeGreen(code))),
          static_cast<uint8_t>(picbake::Level8(picbake::CodeBlue(code)))};
}

void ShowPage(const uint8_t* page, std::span<const uint8_t> palette, ScreenPicture& picture) {
  for (int k = 0; k < kScreenColours; ++k) picture.colours[static_cast<size_t>(k)] = ColourOfCode(EntryColourCode(palette, k));
  picture.pixels.resize(static_cast<size_t>(kScreenWidth) * kScreenHeight);
  uint8_t* out = picture.pixels.data();
  for (int y = 0; y < kScreenHeight; ++y) {
    const uint8_t* line = page + y * format::kScreenLineBytes;
    for (int b = 0; b < kScreenWidth / 2; ++b) {
      *out++ = static_cast<uint8_t>(format::PixelOfByte(line[b], 0));
      *out++ = static_cast<uint8_t>(format::PixelOfByte(line[b], 1));
    }
  }
}

void DoubleSize(const ScreenPicture& picture, std::vector<uint8_t>& pixels) {
  constexpr size_t kWide = 2 * kScreenWidth;
  pixels.resize(kWide * 2 * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    const uint8_t* in = picture.pixels.data() + static_cast<size_t>(y) * kScreenWidth;
    uint8_t* out = pixels.data() + static_cast<size_t>(2 * y) * kWide;
    for (int x = 0; x < kScreenWidth; ++x) out[2 * x] = out[2 * x + 1] = in[x];
    // Copies the finished row to the one below it: picture row 3 fills rows 6 and 7.
    std::memcpy(out + kWide, out, kWide);
  }
}

void ToRgb(const ScreenPicture& picture, std::vector<uint8_t>& rgb) {
  rgb.resize(picture.pixels.size() * 3);
  uint8_t* out = rgb.data();
  for (const uint8_t entry : picture.pixels) {
    // The mask keeps the index within the 16 colours whatever the byte holds.
    const Rgb& c = picture.colours[entry & 0x0F];
    *out++ = c.r;
    *out++ = c.g;
    *out++ = c.b;
  }
}

}  // namespace reelplay
