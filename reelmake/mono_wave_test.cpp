/*
 * Checks the rounding of sample counts and reads a small finished WAVE file back byte by byte at
 * fixed offsets.
 */
#include "reelmake/mono_wave.h"

#include <gtest/gtest.h>

namespace reelmake {
namespace {

uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at) {
  // The top byte is widened to unsigned first, because 0x80 or more shifted by 24 would not fit a
  // signed int.
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

TEST(SoundSamplesFor, AsLongAsThePictures) {
  EXPECT_EQ(SoundSamplesFor(0), 0);
  EXPECT_EQ(SoundSamplesFor(30), 15700);
  EXPECT_EQ(SoundSamplesFor(1), 523);   // 523.3
  EXPECT_EQ(SoundSamplesFor(2), 1047);  // 1046.7
  EXPECT_EQ(SoundSamplesFor(8000), 4186667);
}

TEST(MonoWave, HeaderAndLittleEndianSamples) {
  const std::vector<uint8_t> wave = MonoWave({0, -2, 0x1234}, kSoundRate);
  ASSERT_EQ(wave.size(), 44u + 6u);
  EXPECT_EQ(std::string(wave.begin(), wave.begin() + 4), "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 50 - 8 = 42.
  EXPECT_EQ(Read32(wave, 4), 36u + 6u);
  EXPECT_EQ(std::string(wave.begin() + 8, wave.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(wave[20], 1);  // PCM
  EXPECT_EQ(wave[22], 1);  // mono
  EXPECT_EQ(Read32(wave, 24), 15700u);
  EXPECT_EQ(Read32(wave, 28), 31400u);
  EXPECT_EQ(wave[32], 2);
  EXPECT_EQ(wave[34], 16);
  EXPECT_EQ(std::string(wave.begin() + 36, wave.begin() + 40), "data");
  EXPECT_EQ(Read32(wave, 40), 6u);
  // -2 is 0xFFFE in 16 bits, low byte first.
  EXPECT_EQ(wave[46], 0xFE);
  EXPECT_EQ(wave[47], 0xFF);
  EXPECT_EQ(wave[48], 0x34);
  EXPECT_EQ(wave[49], 0x12);
}

}  // namespace
}  // namespace reelmake
