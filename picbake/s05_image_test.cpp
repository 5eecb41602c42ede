/*
 * Checks the bytes of the S05 image and the preview bitmap against values worked out by hand. Each
 * test fills an index map and a palette that are mostly 0, builds the file into a vector and looks
 * at fixed offsets. The preview tests also need a frame, because its first 54 bytes supply the
 * header; its pixel colours do not show in the result.
 */
#include "picbake/s05_image.h"

#include <gtest/gtest.h>

#include "picbake/test_frames.h"
#include "picbake/reference/picture_files.h"

namespace picbake {
namespace {

uint32_t U32(const std::vector<uint8_t>& bytes, size_t at) {
  // The top byte is made unsigned before the shift, since 128 or more shifted by 24 does not fit a
  // signed int.
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

TEST(BuildS05Image, Layout) {
  IndexMap index;
  index.index.fill(0);
  index.index[0] = 3;
  index.index[1] = 12;
  index.index[211 * 256 + 254] = 15;  // the last byte of the pixel area
  index.index[211 * 256 + 255] = 1;
  ScreenPalette palette{};
  palette[1] = 7 * 64 + 0 * 8 + 5;  // red 7, green 0, blue 5
  palette[15] = 2 * 64 + 6 * 8 + 1;
  std::vector<uint8_t> image;
  BuildS05Image(index, palette, image);
  // 7 header bytes, 27136 pixel bytes (256 × 212 / 2), a gap of 3200 and 32 palette bytes.
  ASSERT_EQ(image.size(), 30375u);
  EXPECT_EQ(image[0], 0xFE);
  EXPECT_EQ(image[1], 0x00);
  EXPECT_EQ(image[2], 0x00);
  // Low byte first this is 0x769F = 30367, the offset of the last byte counted from behind the 7
  // header bytes.
  EXPECT_EQ(image[3], 0x9F);
  EXPECT_EQ(image[4], 0x76);
  EXPECT_EQ(image[5], 0x00);
  EXPECT_EQ(image[6], 0x00);
  // Two pixels share a byte, the left one in the high half: 3 and 12 give 0x3C.
  EXPECT_EQ(image[7], 0x3C);
  EXPECT_EQ(image[8], 0x00);
  EXPECT_EQ(image[7 + 211 * 128 + 127], 0xF1);
  for (int at = 27143; at < 30343; ++at) ASSERT_EQ(image[at], 0) << at;
  EXPECT_EQ(image[30343], 0x00);  // entry 0: black
  EXPECT_EQ(image[30344], 0x00);
  // Entry 1 starts at 30343 + 2: red 7 and blue 5 share the first byte, green has the second.
  EXPECT_EQ(image[30345], 0x75);
  EXPECT_EQ(image[30346], 0x00);
  // Entry 15 starts at 30343 + 30: red 2 and blue 1, then green 6.
  EXPECT_EQ(image[30373], 0x21);
  EXPECT_EQ(image[30374], 0x06);
}

TEST(BuildPreviewPicture, FourByOneIsEightByTwoIn102Bytes) {
  const testing::Bytes file = testing::SolidBitmap(4, 1, {1, 2, 3});
  const testing::HeldFrames store_frames({file});
  const FrameStore& store = store_frames.store;
  IndexMap index;
  index.index.fill(0);
  index.index[1] = 1;
  ScreenPalette palette{};
  palette[1] = 7 * 64 + 2 * 8 + 5;  // Level8: red 255, green 72, blue 182
  std::vector<uint8_t> preview;
  BuildPreviewPicture(store.frames[0], index, palette, preview);
  // 54 + 2 lines of 24 bytes; 8 pixels of 3 bytes need no padding.
  ASSERT_EQ(preview.size(), 102u);
  EXPECT_EQ(PreviewFileSize(4, 1), 102);
  EXPECT_EQ(preview[0], 'B');
  EXPECT_EQ(U32(preview, 2), 102u);
  EXPECT_EQ(U32(preview, 10), 54u);
  EXPECT_EQ(U32(preview, 14), 40u);
  EXPECT_EQ(U32(preview, 18), 8u);
  EXPECT_EQ(U32(preview, 22), 2u);
  EXPECT_EQ(U32(preview, 34), 48u);
  EXPECT_EQ(std::vector<uint8_t>(preview.begin() + 26, preview.begin() + 34),
            std::vector<uint8_t>(file.begin() + 26, file.begin() + 34));  // planes, bit count, compression
  EXPECT_EQ(std::vector<uint8_t>(preview.begin() + 38, preview.begin() + 54),
            std::vector<uint8_t>(file.begin() + 38, file.begin() + 54));  // resolution, colour counts
  // Both lines: black, black, then pixel 1 twice in blue, green, red, then black.
  const std::vector<uint8_t> line = {0,   0,  0,   0,   0,  0,   182, 72, 255, 182, 72, 255,
                                     0,   0,  0,   0,   0,  0,   0,   0,  0,   0,   0,  0};
  EXPECT_EQ(std::vector<uint8_t>(preview.begin() + 54, preview.begin() + 78), line);
  EXPECT_EQ(std::vector<uint8_t>(preview.begin() + 78, preview.end()), line);
}

TEST(BuildPreviewPicture, StoresTheBottomLineFirst) {
  const testing::Bytes file = testing::SolidBitmap(4, 2, {0, 0, 0});
  const testing::HeldFrames store_frames({file});
  const FrameStore& store = store_frames.store;
  IndexMap index;
  index.index.fill(0);
  // Rows of the index map are 256 apart whatever the picture's width, so row 1 starts at 256 and
  // not at 4.
  index.index[256] = 1;  // (0, 1): the picture's bottom row
  ScreenPalette palette{};
  palette[1] = 511;
  std::vector<uint8_t> preview;
  BuildPreviewPicture(store.frames[0], index, palette, preview);
  ASSERT_EQ(preview.size(), 54u + 4 * 24);
  // Preview lines 3 and 2 (from picture row 1) are stored first.
  for (int stored_row = 0; stored_row < 4; ++stored_row) {
    // Bytes 0 and 3 are the blue of the two preview pixels made from column 0; byte 6 belongs to
    // column 1, which stays black.
    EXPECT_EQ(preview[54 + stored_row * 24], stored_row < 2 ? 255 : 0) << stored_row;
    EXPECT_EQ(preview[54 + stored_row * 24 + 3], stored_row < 2 ? 255 : 0) << stored_row;
    EXPECT_EQ(preview[54 + stored_row * 24 + 6], 0) << stored_row;
  }
}

TEST(BuildPreviewPicture, ALargerInformationHeaderBecomesA40ByteOne) {
  const testing::Bytes plain = testing::SolidBitmap(8, 2, {40, 50, 60});
  const testing::HeldFrames store_frames({plain, testing::WithInfoHeader(plain, 124)});
  const FrameStore& store = store_frames.store;
  IndexMap index;
  index.index.fill(0);
  ScreenPalette palette{};
  std::vector<uint8_t> from_plain, from_larger;
  BuildPreviewPicture(store.frames[0], index, palette, from_plain);
  BuildPreviewPicture(store.frames[1], index, palette, from_larger);
  EXPECT_EQ(U32(from_larger, 14), 40u);
  // The frames' info headers differ in size, so whole files can only be equal if the fields that
  // depend on it are written anew.
  EXPECT_EQ(from_plain, from_larger);
}

}  // namespace
}  // namespace picbake
