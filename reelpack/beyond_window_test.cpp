#include "reelpack/beyond_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "format/s05.h"
#include "format/screen.h"

namespace reelpack {
namespace {

// A black S05 image with pixel (x, y) set to palette entry `entry`, and the
// palette and the gap behind the pixel area filled with other bytes, which
// are no pixels.
std::vector<uint8_t> ImageWithPixel(int x, int y, int entry) {
  std::vector<uint8_t> image(format::kS05FileSize, 0);
  image[0] = format::kS05TypeByte;
  for (int at = format::kS05PixelOffset + format::kScreenPixelBytes; at < format::kS05FileSize; ++at) image[at] = 0x77;
  uint8_t& byte = image[static_cast<size_t>(format::kS05PixelOffset + y * format::kScreenLineBytes + x / 2)];
  byte = static_cast<uint8_t>(x % 2 == 0 ? format::ByteOfPixels(entry, 0) : format::ByteOfPixels(0, entry));
  return image;
}

TEST(ReachesBeyondWindow, LooksRightOfAndBelowTheTopLeftWindow) {
  struct Case {
    int x, y, entry, width, height;
    bool beyond;
  };
  const Case cases[] = {
      {183, 0, 5, 184, 138, false},    // the window's last column
      {184, 0, 5, 184, 138, true},     // just right of it, a left half of a byte
      {185, 137, 1, 184, 138, true},   // a right half of a byte, on the window's last line
      {0, 137, 15, 184, 138, false},   // the window's last line
      {0, 138, 15, 184, 138, true},    // just below it
      {255, 211, 2, 184, 138, true},   // the screen's last pixel
      {184, 0, 0, 184, 138, false},    // entry 0 is the black around a smaller picture
      {255, 211, 9, 256, 212, false},  // the whole screen is the window
      {16, 0, 3, 16, 212, true},
      {0, 16, 3, 256, 16, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " in " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    EXPECT_EQ(ReachesBeyondWindow(ImageWithPixel(c.x, c.y, c.entry), c.width, c.height), c.beyond);
  }
}

TEST(ReachesBeyondWindow, AShortImageIsNotLookedAt) {
  std::vector<uint8_t> image = ImageWithPixel(200, 0, 4);
  image.pop_back();
  EXPECT_FALSE(ReachesBeyondWindow(image, 184, 138));
  EXPECT_FALSE(ReachesBeyondWindow({}, 184, 138));
}

TEST(BeyondWindowNote, NamesTheWindowAndTheSettingsInEitherLanguage) {
  using shell::MessageLanguage;
  EXPECT_EQ(BeyondWindowNote(MessageLanguage::kEnglish, 184, 138),
            "the pictures reach beyond the window (184 × 138): their right or bottom part is not in the movie; see "
            "--width/--height");
  EXPECT_EQ(BeyondWindowNote(MessageLanguage::kJapanese, 184, 138),
            "画像がウィンドウ（184 × 138）からはみ出しています: 右か下の部分は動画に入っていません; --width/--height "
            "を見て下さい");
  EXPECT_EQ(BeyondWindowDialogNote(MessageLanguage::kEnglish, 32, 16),
            "the pictures reach beyond the window (32 × 16): their right or bottom part is not in the movie; see "
            "Width X and Height Y");
  EXPECT_EQ(BeyondWindowDialogNote(MessageLanguage::kJapanese, 32, 16),
            "画像がウィンドウ（32 × 16）からはみ出しています: 右か下の部分は動画に入っていません; 横幅 X と縦幅 Y "
            "を見て下さい");
}

}  // namespace
}  // namespace reelpack
