// The BMP and WAVE files the chain writes, against headers worked out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "format/bmp.h"
#include "format/wave.h"

namespace format {
namespace {

using Bytes = std::vector<uint8_t>;

// n must not exceed the size of bytes. The test asserts the size before calling this, and a failed
// ASSERT leaves the test before an iterator could pass the end.
Bytes Head(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)); }

TEST(BlankBmp, HeadersOfABottomUp24BitPicture) {
  // 5 × 2 pixels: rows of 15 bytes padded to 16.
  const Bytes bmp = BlankBmp(5, 2);
  ASSERT_EQ(bmp.size(), 54u + 2 * 16);
  // The file size is 54 + 32 = 86, and 0x13, 0x0B is 2835 with its low byte first.
  const Bytes expected = {'B', 'M', 86, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                          40, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 32, 0, 0, 0,
                          0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Head(bmp, 54), expected);
  for (size_t i = 54; i < bmp.size(); ++i) ASSERT_EQ(bmp[i], 0) << i;
  // 256 pixels take exactly 768 bytes, so these rows have no padding.
  EXPECT_EQ(BlankBmp(256, 212).size(), 54u + 212 * 768);
  EXPECT_EQ(BmpStride(1), 4);
  EXPECT_EQ(BmpStride(4), 12);
  // 18 bytes of pixels: 18 + 3 = 21, and clearing the two low bits leaves 20.
  EXPECT_EQ(BmpStride(6), 20);
}

TEST(BlankWave, HeaderOfAPcmFile) {
  struct Case {
    int64_t data_bytes;
    int channels, bits, rate;
    // The first four are compared with bytes 4..7, the other sixteen with bytes 20..35.
    Bytes fields;  // bytes 4..7 and 20..43
  };
  // The size at byte 4 is 36 plus the data: 40 and 42. The bytes per second are 15700 × 2 = 31400
  // (0x7AA8) and 44100 × 2 = 88200 (0x15888).
  const Case cases[] = {
      {4, 1, 16, 15700, {40, 0, 0, 0, 1, 0, 1, 0, 0x54, 0x3D, 0, 0, 0xA8, 0x7A, 0, 0, 2, 0, 16, 0}},
      {6, 2, 8, 44100, {42, 0, 0, 0, 1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 8, 0}},
  };
  for (const Case& c : cases) {
    const Bytes wave = BlankWave(c.data_bytes, c.channels, c.bits, c.rate);
    ASSERT_EQ(wave.size(), 44u + static_cast<size_t>(c.data_bytes));
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(Bytes(wave.begin(), wave.begin() + 4), (Bytes{'R', 'I', 'F', 'F'}));
    EXPECT_EQ(Bytes(wave.begin() + 4, wave.begin() + 8), Bytes(c.fields.begin(), c.fields.begin() + 4));
    EXPECT_EQ(Bytes(wave.begin() + 8, wave.begin() + 20), (Bytes{'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0}));
    EXPECT_EQ(Bytes(wave.begin() + 20, wave.begin() + 36), Bytes(c.fields.begin() + 4, c.fields.end()));
    // One byte holds the data size here because both cases stay below 256.
    EXPECT_EQ(Bytes(wave.begin() + 36, wave.begin() + 44),
              (Bytes{'d', 'a', 't', 'a', static_cast<uint8_t>(c.data_bytes), 0, 0, 0}));
  }
}

}  // namespace
}  // namespace format
