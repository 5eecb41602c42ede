#include "tools/program_icon/icon_file.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "shell/dialog/icon_pixels.h"

namespace program_icon {
namespace {

uint32_t Read(const std::vector<uint8_t>& bytes, size_t at, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes.at(at + i);
  return value;
}

// Top row: opaque red, transparent; bottom row: opaque green, half-blue opaque.
const IconPicture kTwoByTwo{2, {0xffff0000, 0x00000000, 0xff00ff00, 0xff000080}};

TEST(IconFileTest, DirectoryNamesEachPictureWhereItLies) {
  const IconPicture large{256, std::vector<uint32_t>(256 * 256, 0xff102030)};
  const std::vector<uint8_t> bytes = IconFileBytes({kTwoByTwo, large});
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(Read(bytes, 0, 2), 0u);
  EXPECT_EQ(Read(bytes, 2, 2), 1u);  // an icon
  EXPECT_EQ(Read(bytes, 4, 2), 2u);
  const struct { int size; uint8_t side; } kEntries[] = {{2, 2}, {256, 0}};  // 0 stands for 256
  size_t expected_offset = 6 + 2 * 16;
  for (size_t i = 0; i < 2; ++i) {
    const size_t entry = 6 + 16 * i;
    const size_t mask_row = kEntries[i].size <= 32 ? 4 : kEntries[i].size / 8;
    const size_t length = 40 + size_t(kEntries[i].size) * kEntries[i].size * 4 + mask_row * kEntries[i].size;
    EXPECT_EQ(bytes[entry], kEntries[i].side);
    EXPECT_EQ(bytes[entry + 1], kEntries[i].side);
    EXPECT_EQ(Read(bytes, entry + 4, 2), 1u);   // planes
    EXPECT_EQ(Read(bytes, entry + 6, 2), 32u);  // bits per pixel
    EXPECT_EQ(Read(bytes, entry + 8, 4), length);
    EXPECT_EQ(Read(bytes, entry + 12, 4), expected_offset);
    const size_t header = expected_offset;
    EXPECT_EQ(Read(bytes, header, 4), 40u);
    EXPECT_EQ(Read(bytes, header + 4, 4), uint32_t(kEntries[i].size));
    EXPECT_EQ(Read(bytes, header + 8, 4), uint32_t(2 * kEntries[i].size));  // colour rows and mask rows
    expected_offset += length;
  }
  EXPECT_EQ(bytes.size(), expected_offset);
}

TEST(IconFileTest, RowsRunFromTheBottomAndTheMaskMarksTransparentPixels) {
  const std::vector<uint8_t> bytes = IconFileBytes({kTwoByTwo});
  ASSERT_EQ(bytes.size(), 6u + 16 + 40 + 16 + 8);
  const size_t colour = 6 + 16 + 40;
  EXPECT_EQ(Read(bytes, colour, 4), 0xff00ff00u);  // the bottom row first
  EXPECT_EQ(Read(bytes, colour + 4, 4), 0xff000080u);
  EXPECT_EQ(Read(bytes, colour + 8, 4), 0xffff0000u);
  EXPECT_EQ(Read(bytes, colour + 12, 4), 0x00000000u);
  EXPECT_EQ(bytes[colour + 12], 0x00);  // blue, green, red, alpha in memory
  EXPECT_EQ(bytes[colour + 4], 0x80);
  const size_t mask = colour + 16;
  EXPECT_EQ(bytes[mask], 0x00);      // bottom row: both opaque
  EXPECT_EQ(bytes[mask + 4], 0x40);  // top row: the second pixel transparent
}

TEST(IconFileTest, PicturesThatCannotBeWrittenGiveNoBytes) {
  const IconPicture kCases[] = {
      {0, {}},
      {257, std::vector<uint32_t>(257 * 257, 0)},
      {2, {0xff000000, 0xff000000, 0xff000000}},  // one pixel short
  };
  for (const IconPicture& picture : kCases) EXPECT_TRUE(IconFileBytes({picture}).empty()) << picture.size;
  EXPECT_TRUE(IconFileBytes({}).empty());
}

// Each kind at each size the icon file holds: the rounded panel's corner
// clear, its middle drawn, and the kinds unlike each other.
TEST(IconFileTest, EveryKindIsDrawnAtEverySize) {
  const shell::IconKind kKinds[] = {shell::IconKind::kPicture, shell::IconKind::kFilmReel,
                                    shell::IconKind::kSoundWave, shell::IconKind::kScissors, shell::IconKind::kPlayer};
  for (int size : {16, 20, 24, 32, 40, 48, 64, 256}) {
    std::vector<std::vector<uint32_t>> drawn;
    for (shell::IconKind kind : kKinds) {
      const std::vector<uint32_t> pixels = shell::DrawIconPixels(kind, size);
      ASSERT_EQ(pixels.size(), size_t(size) * size);
      EXPECT_EQ(pixels.front() >> 24, 0u) << size;
      EXPECT_EQ(pixels[size_t(size / 2) * size + size / 2] >> 24, 0xffu) << size;
      for (const std::vector<uint32_t>& other : drawn) EXPECT_NE(pixels, other) << size;
      drawn.push_back(pixels);
    }
  }
}

}  // namespace
}  // namespace program_icon
