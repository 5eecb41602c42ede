// The screen of the target machine as every program sees it: 256 × 212
// pixels of 4 bits, two pixels a byte with the left one in the high half,
// 128 bytes a line, top line first; two display pages of 32,768 bytes each,
// addressed in banks of 16,384; 16 palette entries, each one of 512 colours.
#pragma once

namespace format {

inline constexpr int kScreenWidth = 256;
inline constexpr int kScreenHeight = 212;
inline constexpr int kPixelsPerByte = 2;
inline constexpr int kScreenLineBytes = kScreenWidth / kPixelsPerByte;  // 128
inline constexpr int kScreenPixelBytes = kScreenLineBytes * kScreenHeight;  // 27,136
inline constexpr int kDisplayPageBytes = 32768;
inline constexpr int kDisplayPages = 2;
inline constexpr int kBankBytes = 16384;
inline constexpr int kPaletteEntries = 16;
inline constexpr int kColourCodes = 512;  // 8 levels of red, green and blue

// The entry number of pixel `x` of a byte (0 left, 1 right).
constexpr int PixelOfByte(int byte, int x) { return x == 0 ? (byte >> 4) & 0x0F : byte & 0x0F; }
// The byte of two entry numbers.
constexpr int ByteOfPixels(int left, int right) { return (left & 0x0F) << 4 | (right & 0x0F); }

}  // namespace format
