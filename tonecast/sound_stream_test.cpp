/*
 * Checks the sample arithmetic and the writing of "wav.bin" separately, without the run around
 * them. ConvertSamples is called on hand-made frames, and both its results are compared: the wide
 * value and the output byte. WriteSoundStream is called with ready samples and a path whose WAVE
 * file need not exist, since only the text of the path is used.
 */
#include "tonecast/sound_stream.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/test_folder.h"
#include "shell/whole_file.h"

namespace tonecast {
namespace {

// One input frame: its sample values (unsigned bytes for 8 bits, signed for 16).
struct ConversionCase {
  int channels;
  int bits;
  std::vector<int> samples;
  WideSample wide;
  int out;
};

// Builds the little-endian bytes of one frame, channel 0 first. The masks also serve negative
// values: -128 in 16 bits becomes 80 FF.
std::vector<uint8_t> FrameBytes(const ConversionCase& c) {
  std::vector<uint8_t> bytes;
  for (int s : c.samples) {
    bytes.push_back(static_cast<uint8_t>(s & 0xFF));
    if (c.bits == 16) bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
  }
  return bytes;
}

TEST(ConvertSamples, EachFormatToWideAndOutput) {
  // The bias is 32,896. Sample 127 gives 33,023 and output 128, while 128 gives 33,024 and output
  // 129. Sample -129 gives 32,767 and 127. A wide value of -257 halves to -128 and gives 128;
  // rounding down to -129 would give 127.
  const ConversionCase cases[] = {
      {1, 8, {0}, -65536, 0},
      {1, 8, {128}, 0, 128},
      {1, 8, {255}, 65024, 255},
      {1, 16, {0}, 0, 128},
      {1, 16, {127}, 254, 128},
      {1, 16, {128}, 256, 129},
      {1, 16, {-128}, -256, 128},
      {1, 16, {-129}, -258, 127},
      {1, 16, {32639}, 65278, 255},
      {1, 16, {32767}, 65534, 255},  // 256 clamped
      {1, 16, {-32768}, -65536, 0},
      {1, 16, {1000}, 2000, 132},
      {1, 16, {-1000}, -2000, 124},
      {2, 8, {128, 128}, 0, 128},
      {2, 8, {0, 1}, -65280, 1},
      {2, 8, {255, 0}, -256, 128},
      {2, 8, {200, 100}, 11264, 150},
      {2, 16, {1, 0}, 1, 128},
      {2, 16, {-1, 0}, -1, 128},
      {2, 16, {-257, 0}, -257, 128},  // the halving drops the fraction toward zero
      {2, 16, {32767, 32767}, 65534, 255},
      {2, 16, {-32768, -32768}, -65536, 0},
  };
  for (const ConversionCase& c : cases) {
    std::vector<uint8_t> source = FrameBytes(c);
    // Neither this value nor the 77 below is expected by a case, so a result that was not written
    // shows up.
    WideSample wide = 12345;
    uint8_t out = 77;
    ConvertSamples(source.data(), 1, c.channels, c.bits, &wide, &out);
    SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.bits << " bit, first sample " << c.samples[0]);
    EXPECT_EQ(wide, c.wide);
    EXPECT_EQ(out, c.out);
  }
}

TEST(ConvertSamples, WalksFramesInOrder) {
  // 16-bit stereo: three frames, each one its own value.
  const std::vector<uint8_t> source = {0xE8, 0x03, 0xE8, 0x03,   // 1000, 1000
                                       0x18, 0xFC, 0x18, 0xFC,   // -1000, -1000
                                       0x00, 0x00, 0x00, 0x80};  // 0, -32768
  std::vector<WideSample> wide(3);
  // One element longer than the three frames, to reveal a write past count.
  std::vector<uint8_t> out(4, 99);
  ConvertSamples(source.data(), 3, 2, 16, wide.data(), out.data());
  EXPECT_EQ(wide, (std::vector<WideSample>{2000, -2000, -32768}));
  EXPECT_EQ(out, (std::vector<uint8_t>{132, 124, 64, 99}));  // the byte past count is left alone
}

TEST(ConvertSamples, RefusesFormsItDoesNotKnow) {
  const uint8_t source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  WideSample wide = 5;
  uint8_t out = 6;
  ConvertSamples(source, 1, 3, 16, &wide, &out);
  ConvertSamples(source, 1, 1, 24, &wide, &out);
  ConvertSamples(source, 0, 1, 8, &wide, &out);
  // Checked once after the three calls, as a write by one of them would remain visible.
  EXPECT_EQ(wide, 5);
  EXPECT_EQ(out, 6);
}

TEST(WriteSoundStream, WritesWavBinIntoTheFolderOfTheWaveFile) {
  shell::TestFolder folder;
  const uint8_t samples[] = {1, 2, 128, 255};
  // In Shift_JIS the second byte of 表 and of ソ is 5C, the backslash; in UTF-8 neither character
  // contains a separator byte.
  const std::string names[] = {"voice.wav", "表.wav", "ソ.WAV"};  // any last character
  for (const std::string& name : names) {
    ASSERT_EQ(WriteSoundStream(folder / name, samples, 4), "") << name;
    EXPECT_EQ(folder.Read("wav.bin"), (std::vector<uint8_t>{1, 2, 128, 255}));
    // Without the removal, the file from the previous name could satisfy the next check.
    ASSERT_TRUE(std::filesystem::remove(folder.path() / "wav.bin"));
  }
}

TEST(WriteSoundStream, ReplacesAnOlderLongerStreamWhole) {
  shell::TestFolder folder;
  // Overwriting in place without cutting the file would leave 998 old bytes behind the two new
  // ones.
  folder.Write("wav.bin", std::vector<uint8_t>(1000, 7));
  const uint8_t samples[] = {9, 8};
  ASSERT_EQ(WriteSoundStream(folder / "x.wav", samples, 2), "");
  EXPECT_EQ(folder.Read("wav.bin"), (std::vector<uint8_t>{9, 8}));
}

TEST(WriteSoundStream, NameWithoutFolderWritesNothing) {
  shell::TestFolder folder;
  std::string message;
  {
    shell::CurrentFolder inside(folder.path());
    const uint8_t samples[] = {1};
    message = WriteSoundStream("voice.wav", samples, 1);
  }
  EXPECT_EQ(message, kBadFileName);
  EXPECT_TRUE(folder.Entries().empty());
}

TEST(WriteSoundStream, PassesOnTheWritersMessage) {
  shell::TestFolder folder;
  std::filesystem::create_directory(folder.path() / "wav.bin");  // in the way of the output
  const uint8_t samples[] = {1};
  EXPECT_EQ(WriteSoundStream(folder / "x.wav", samples, 1), shell::kCannotCreateFile);
  // A missing folder gives the same message as a folder in the way of the file.
  EXPECT_EQ(WriteSoundStream(folder / "nofolder/x.wav", samples, 1), shell::kCannotCreateFile);
}

}  // namespace
}  // namespace tonecast
