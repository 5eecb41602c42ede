// The shared layouts: palette entries, little-endian numbers, piece counts
// and the S05 image's places, against bytes worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "shell/bytes.h"
#include "format/palette_entry.h"
#include "format/pieces.h"
#include "format/s05.h"
#include "format/screen.h"

namespace format {
namespace {

TEST(PaletteEntry, HoldsRedAndBlueInTheFirstByteAndGreenInTheSecond) {
  struct Case {
    int red, green, blue;
    std::array<uint8_t, 2> bytes;
  };
  for (Case c : {Case{0, 0, 0, {0x00, 0x00}}, Case{7, 7, 7, {0x77, 0x07}}, Case{7, 5, 3, {0x73, 0x05}},
                 Case{1, 6, 0, {0x10, 0x06}}, Case{0, 0, 7, {0x07, 0x00}}}) {
    const int code = ColourCode(c.red, c.green, c.blue);
    std::array<uint8_t, 2> entry{};
    WritePaletteEntry(code, entry.data());
    EXPECT_EQ(entry, c.bytes) << c.red << c.green << c.blue;
    EXPECT_EQ(PaletteEntryCode(entry.data()), code);
  }
  for (int code = 0; code < kColourCodes; ++code) {
    std::array<uint8_t, 2> entry{};
    WritePaletteEntry(code, entry.data());
    ASSERT_EQ(PaletteEntryCode(entry.data()), code);
  }
  // Bits beside the components do not change the colour.
  const std::array<uint8_t, 2> noisy = {0xF8 | 0x73, 0xF8 | 0x05};
  EXPECT_EQ(PaletteEntryCode(noisy.data()), ColourCode(7, 5, 3));
}

TEST(Bytes, AreLittleEndian) {
  std::array<uint8_t, 6> bytes{};
  shell::WriteU32LE(bytes.data() + 1, 0x12345678u);
  EXPECT_EQ(bytes, (std::array<uint8_t, 6>{0, 0x78, 0x56, 0x34, 0x12, 0}));
  EXPECT_EQ(shell::ReadU32LE(bytes.data() + 1), 0x12345678u);
  EXPECT_EQ(shell::ReadU16LE(bytes.data() + 2), 0x3456u);
  shell::WriteU16LE(bytes.data() + 4, 0xFFFFABCDu);  // only the low 16 bits, and only two bytes
  EXPECT_EQ(bytes, (std::array<uint8_t, 6>{0, 0x78, 0x56, 0x34, 0xCD, 0xAB}));
  const std::array<uint8_t, 4> high = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(shell::ReadU32LE(high.data()), 0xFFFFFFFFu);
}

TEST(PieceSize, CountsWholeAndPartPieces) {
  struct Case {
    int64_t length, pieces;
  };
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{524288, 1}, Case{524289, 2}, Case{12582912, 24},
                 Case{int64_t{100} * 524288 + 1, 101}, Case{INT32_MAX, 4096}}) {
    EXPECT_EQ(PieceCount(c.length), c.pieces) << c.length;
  }
}

TEST(ScreenLayout, PixelsPairUpLeftHigh) {
  EXPECT_EQ(ByteOfPixels(0xA, 0x3), 0xA3);
  EXPECT_EQ(ByteOfPixels(0x1F, 0x2E), 0xFE);  // entry numbers keep four bits
  EXPECT_EQ(PixelOfByte(0xA3, 0), 0xA);
  EXPECT_EQ(PixelOfByte(0xA3, 1), 0x3);
  // The pixel area lies between the header and the palette of an S05 image.
  EXPECT_EQ(kS05PixelOffset + kScreenPixelBytes, 27143);
  EXPECT_EQ(kS05FileSize - kS05PaletteOffset, kPaletteBytes);
}

}  // namespace
}  // namespace format
