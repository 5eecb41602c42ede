/*
 * Exercises the checking, loading and unpacking of 24-bit BMP frames with small files built in
 * memory. CheckFrame gets the raw bytes of good and damaged files; the histogram and RGB image
 * tests read frames out of a store that HeldFrames fills and must keep alive while they look at
 * it. The LoadFrameRange tests write files to a temporary folder and load them by number into a
 * FrameStore whose bytes sit in the slots of a WorkBlockTable. Expected values are worked out by
 * hand or, for the AVX2 loops, taken from the plain loops.
 */
#include "picbake/bmp_frame.h"

#include <gtest/gtest.h>

#include <random>

#include "picbake/test_frames.h"
#include "picbake/reference/frame_range.h"
#include "picbake/reference/rgb_image.h"
#include "picbake/wide_loops.h"
#include "shell/test_folder.h"
#include "shell/text.h"

namespace picbake {
namespace {

using testing::Bytes;

// For tests where size alone matters. Rows have 3 bytes a pixel, so Grey(4, 1) is 54 + 12 = 66
// bytes.
Bytes Grey(int w, int h) { return testing::SolidBitmap(w, h, {90, 90, 90}); }

// Overwrites the low `size` bytes of value, lowest byte first as BMP headers store numbers, in a
// copy of the file. Nothing checks the range: at + size must not pass the end. The other fields
// keep their values, so a patched header can contradict the data behind it.
Bytes Patched(Bytes bytes, size_t at, uint32_t value, int size = 4) {
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}

Bytes Truncated(Bytes bytes, size_t length) {
  bytes.resize(length);
  return bytes;
}

// The cases with two faults pin the order: signature, then the width's multiple of 4, then the
// size limits, and only then the file's length and format.
TEST(CheckFrame, AcceptsOrRefusesInTheirOrder) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::string_view message;
    std::string_view reason;
  };
  // Reasons quote real bytes and sums. The file 258 wide has rows of 774 bytes padded to 776, 830
  // = 0x033E in all, hence "3E 03" after its signature. Pixels at 0xFFFFFFF0 plus one row of 12
  // end at 4,294,967,292, a sum that a signed 32-bit number cannot hold. Width -6 fails the
  // multiple-of-4 check, while -4 passes it and is refused later for its sign.
  const Case cases[] = {
      {"256 x 212", Grey(256, 212), "", ""},
      {"4 x 1", Grey(4, 1), "", ""},
      {"258 wide: the width check comes first", Grey(258, 1), kWidthNotMultipleOf4,
       "a width of 258 pixels; a multiple of 4 needed"},
      {"260 wide", Grey(260, 1), kPictureTooLarge, "260 × 1 pixels; at most 256 × 212"},
      {"213 high", Grey(4, 213), kPictureTooLarge, "4 × 213 pixels; at most 256 × 212"},
      {"258 wide and cut short: the size checks come first", Truncated(Grey(258, 2), 100), kWidthNotMultipleOf4,
       "a width of 258 pixels; a multiple of 4 needed"},
      {"213 high and not 24-bit", Patched(Grey(4, 213), 28, 32, 2), kPictureTooLarge,
       "4 × 213 pixels; at most 256 × 212"},
      {"124-byte information header", testing::WithInfoHeader(Grey(8, 2), 124), "", ""},
      {"108-byte information header", testing::WithInfoHeader(Grey(8, 2), 108), "", ""},
      {"shorter than its headers", Truncated(Grey(4, 1), 53), kCannotHandleFile,
       "the file is 53 bytes; a BMP file's headers alone take 54"},
      {"one byte short of its last row", Truncated(Grey(8, 2), 54 + 2 * 24 - 1), kCannotHandleFile,
       "the file is 101 bytes; its header says the pixel rows end at byte 102"},
      {"not BM", Patched(Grey(4, 1), 0, 'B' | 'A' << 8, 2), kCannotHandleFile,
       "not a BMP file (starts with 42 41 42 00)"},
      // The signature comes before everything else: bytes of another kind of
      // file are not read as a width.
      {"not BM and 258 wide", Patched(Grey(258, 1), 0, 0x4E50, 2), kCannotHandleFile,
       "not a BMP file (starts with 50 4E 3E 03)"},
      {"not BM and cut short", Truncated(Patched(Grey(4, 1), 0, 0x4E50, 2), 3), kCannotHandleFile,
       "not a BMP file (starts with 50 4E 42)"},
      {"one byte", Truncated(Grey(4, 1), 1), kCannotHandleFile, "not a BMP file (starts with 42)"},
      {"32 bits per pixel", Patched(Grey(4, 1), 28, 32, 2), kCannotHandleFile,
       "32 bits per pixel; 24 needed: ImageMagick writes 24 with -type TrueColor or BMP3:NAME.bmp, ffmpeg with "
       "-pix_fmt bgr24"},
      {"compressed", Patched(Grey(4, 1), 30, 1), kCannotHandleFile, "compressed (method 1); uncompressed needed"},
      {"12-byte information header", Patched(Grey(4, 1), 14, 12), kCannotHandleFile,
       "an information header of 12 bytes (an old form); 40 or more needed"},
      {"pixel data inside the headers", Patched(Grey(4, 1), 10, 50), kCannotHandleFile,
       "the pixels start at byte 50, inside the headers"},
      {"pixel data beyond the file", Patched(Grey(4, 1), 10, 0xFFFFFFF0u), kCannotHandleFile,
       "the file is 66 bytes; its header says the pixel rows end at byte 4,294,967,292"},
      {"top-down (negative height)", Patched(Grey(4, 2), 22, static_cast<uint32_t>(-2)), kCannotHandleFile,
       "rows stored top to bottom (negative height); bottom to top needed"},
      {"width -4 (a multiple of 4)", Patched(Grey(4, 1), 18, static_cast<uint32_t>(-4)), kCannotHandleFile,
       "a width of -4 pixels"},
      {"width -6", Patched(Grey(4, 1), 18, static_cast<uint32_t>(-6)), kWidthNotMultipleOf4,
       "a width of -6 pixels; a multiple of 4 needed"},
      {"height 0", Patched(Grey(4, 1), 22, 0), kCannotHandleFile, "a height of 0 pixels"},
  };
  for (const Case& c : cases) {
    FrameRecord record;
    std::string reason;
    EXPECT_EQ(CheckFrame(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), record, &reason), c.message)
        << c.what;
    // Accepted files are compared too: their reason must stay empty.
    EXPECT_EQ(reason, c.reason) << c.what;
  }
}

TEST(CheckFrame, TakesThePixelsFromTheStoredOffset) {
  // The colour changes with both x and y, so pixels read from a wrong offset would not give the
  // same image.
  const Bytes plain = testing::Bitmap(8, 2, [](int x, int y) {
    return samplegen::Rgb{static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 100), 7};
  });
  const Bytes larger = testing::WithInfoHeader(plain, 124);
  const testing::HeldFrames store_frames({plain, larger});
  // A reference into store_frames, valid only as long as that object lives.
  const FrameStore& store = store_frames.store;
  ASSERT_EQ(store.frames.size(), 2u);
  // 14 bytes of file header + 124 of information header = 138, in place of the usual 54.
  EXPECT_EQ(store.frames[1].pixel_offset, 138);
  RgbImage a, b;
  BuildRgbImage(store.frames[0], a);
  BuildRgbImage(store.frames[1], b);
  EXPECT_EQ(a.channel, b.channel);
  EXPECT_EQ(store.frames[0].histogram, store.frames[1].histogram);
}

TEST(BuildRgbImage, TopLeftComesFromTheFirstPixelOfTheLastStoredRow) {
  // 4 × 2: the top row is red, the bottom row blue; stored bottom row first.
  const Bytes file = testing::Bitmap(4, 2, [](int x, int y) {
    // Green carries the column number in the top row, so a mirrored row would show as well as a
    // flipped picture.
    return y == 0 ? samplegen::Rgb{200, static_cast<uint8_t>(x), 0} : samplegen::Rgb{0, 0, 200};
  });
  ASSERT_EQ(file[54], 200);  // the first stored pixel (bottom row) is blue: bytes B, G, R
  const testing::HeldFrames store_frames({file});
  const FrameStore& store = store_frames.store;
  RgbImage image;
  BuildRgbImage(store.frames[0], image);
  // At takes x, y and the component, 0 red to 2 blue, with y = 0 the top row; the file stores the
  // reverse in both rows and components.
  EXPECT_EQ(image.At(0, 0, 0), 200);
  EXPECT_EQ(image.At(3, 0, 1), 3);
  EXPECT_EQ(image.At(0, 1, 2), 200);
  EXPECT_EQ(image.At(0, 1, 0), 0);
}

TEST(CountColourHistogram, CountsTheTopThreeBitsOfEachComponent) {
  const testing::HeldFrames red_frames({testing::SolidBitmap(8, 2, {255, 0, 0})});
  const FrameStore& red = red_frames.store;
  ColourHistogram expected{};
  // 255 / 32 = 7, so pure red is code 7 × 64 = 448; 8 × 2 pixels fall there.
  expected[448] = 16;
  EXPECT_EQ(red.frames[0].histogram, expected);

  // (31, 32, 255) -> red 0, green 1, blue 7.
  const testing::HeldFrames mixed_frames({testing::Bitmap(8, 3, [](int x, int) {
    return x < 2 ? samplegen::Rgb{31, 32, 255} : samplegen::Rgb{224, 223, 64};
  })});
  const FrameStore& mixed = mixed_frames.store;
  // The array is used again, so the 16 red pixels must go first.
  expected.fill(0);
  // Two columns of three rows make 6 pixels of code 15; the other six columns make 18 of code 498.
  // The values 31 and 32, and 223 and 224, lie on either side of a step.
  expected[0 * 64 + 1 * 8 + 7] = 6;
  expected[7 * 64 + 6 * 8 + 2] = 18;
  EXPECT_EQ(mixed.frames[0].histogram, expected);
}

// The AVX2 loops take 16 pixels at a time and leave the rest of a row to
// the plain loop: every width gives what the plain loops give, also with a
// larger information header that moves the pixels off their usual offset.
TEST(CountColourHistogram, AVX2AndPlainLoopsAgreeAtEveryWidth) {
  // A fixed seed repeats the same pixels in each run, so a failure can be reproduced.
  std::mt19937 random(3);
  // Steps of 4 leave 0, 4, 8 or 12 pixels after the blocks of 16; width 4 has no whole block.
  for (int w = 4; w <= 256; w += 4) {
    auto noise = [&](int, int) {
      return samplegen::Rgb{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                            static_cast<uint8_t>(random())};
    };
    // Varies the height from 1 to 7 rows: width 4 gives 5, width 28 gives 1.
    const int h = 1 + w % 7;
    // The two pictures differ, as noise draws on from the same generator. The second has its
    // pixels at 14 + 108 = 122.
    const testing::HeldFrames held({testing::Bitmap(w, h, noise), testing::WithInfoHeader(testing::Bitmap(w, h, noise), 108)});
    for (const FrameRecord& frame : held.store.frames) {
      ColourHistogram wide{}, plain{};
      RgbImage wide_image, plain_image;
      AllowAvx2(true);
      CountColourHistogram(frame, wide);
      BuildRgbImage(frame, wide_image);
      AllowAvx2(false);
      CountColourHistogram(frame, plain);
      BuildRgbImage(frame, plain_image);
      // The switch outlives this test, so it is put back before the checks.
      AllowAvx2(true);
      EXPECT_EQ(wide, plain) << "width " << w;
      EXPECT_EQ(wide_image.channel, plain_image.channel) << "width " << w;
      // Two loops that miss the same pixels would still agree; the total shows that none is lost
      // or counted twice.
      int32_t counted = 0;
      for (int32_t n : plain) counted += n;
      EXPECT_EQ(counted, w * h);
      // Ties the image to the file at the last column and bottom row, where the rest of a row is
      // handled. Stored pixels are B, G, R, so red is byte 2.
      EXPECT_EQ(plain_image.At(w - 1, h - 1, 0), frame.Pixel(w - 1, h - 1)[2]);
    }
  }
}

TEST(LoadFrameRange, FindsNamesWithoutRegardToLetterCase) {
  shell::TestFolder folder;
  folder.Write("clip0003.BMP", Grey(4, 1));
  folder.Write("clip0004.bmp", Grey(8, 2));
  shell::WorkBlockTable work(16);
  FrameStore store;
  EXPECT_EQ(LoadFrameRange(folder / "clip", 3, 4, work, store), "");
  ASSERT_EQ(store.frames.size(), 2u);
  // frame() takes the frame's number, while frames[] counts from 0: number 4 is frames[1] here.
  EXPECT_EQ(store.frame(4).width, 8);
  EXPECT_EQ(work.count, 2);
  EXPECT_EQ(InputFrameName("a/b", 42), "a/b0042.bmp");
}

// Side by side or one after another, the result is the first failure in
// frame order, and every loaded frame is a block of the run's table in order.
TEST(LoadFrameRange, LoadersSideBySideGiveTheSameResult) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, Bytes>> frames;  // number, file; numbers 0..7 missing from the list are absent
    int capacity;
    int64_t largest_grant;
    std::string_view message;
    size_t loaded;  // frames in the store, all in the table
  };
  // Builds frames 0 to 7 without those in skip, and with bad_bytes in place of frame `bad`; the
  // default -1 matches none.
  auto series = [](std::initializer_list<int> skip, int bad = -1, Bytes bad_bytes = {}) {
    std::vector<std::pair<int, Bytes>> frames;
    for (int n = 0; n < 8; ++n) {
      if (std::find(skip.begin(), skip.end(), n) != skip.end()) continue;
      // Widths run 4, 8, 12, 4 and so on, which lets the checks below notice frames stored out of
      // order.
      frames.emplace_back(n, n == bad ? bad_bytes : Grey(4 + 4 * (n % 3), 2));
    }
    return frames;
  };
  // The loaded count is the number of frames before the first failure: with frame 3 missing and
  // frame 2 too wide, frame 2's message wins and two frames remain. A grant limit of 50 refuses
  // even the smallest file, 54 + 2 × 12 = 78 bytes.
  const Case cases[] = {
      {"all present", series({}), 64, INT32_MAX, "", 8},
      {"frame 5 missing", series({5}), 64, INT32_MAX, "ファイルが見つかりません", 5},
      {"frame 3 missing, frame 2 too wide", series({3}, 2, Grey(258, 1)), 64, INT32_MAX, kWidthNotMultipleOf4, 2},
      {"frame 6 missing, frame 7 too high", series({6}, 7, Grey(4, 213)), 64, INT32_MAX, "ファイルが見つかりません", 6},
      {"frame 1 shorter than its headers", series({}, 1, Bytes(40, 0x42)), 64, INT32_MAX, kCannotHandleFile, 1},
      {"a table of 6 slots", series({}), 6, INT32_MAX, "メモリを確保できませんでした", 6},
      {"no block granted", series({}), 64, 50, "メモリを確保できませんでした", 0},
  };
  for (const Case& c : cases) {
    shell::TestFolder folder;
    for (const auto& [n, bytes] : c.frames) folder.Write(std::string("f").append(shell::FrameNumberText(n)).append(".bmp"), bytes);
    for (int threads : {1, 2, 3}) {
      // A new table and store for each thread count, so no slot is left taken by the run before.
      shell::WorkBlockTable work(c.capacity);
      work.largest_grant = c.largest_grant;
      FrameStore store;
      EXPECT_EQ(LoadFrameRange(folder / "f", 0, 7, work, store, threads), c.message) << c.what << ", " << threads;
      // Must stop the test on a mismatch, since the loop below indexes by c.loaded.
      ASSERT_EQ(store.frames.size(), c.loaded) << c.what << ", " << threads;
      for (size_t i = 0; i < c.loaded; ++i) {
        // Slot i holds frame i's own block, whichever loader finished first.
        EXPECT_EQ(work.slots[i], store.frames[i].bytes) << c.what << ", " << threads;
        EXPECT_EQ(store.frames[i].width, 4 + 4 * static_cast<int>(i % 3)) << c.what << ", " << threads;
      }
      // The exact count is asked only of a full load; after a failure just the slots of the loaded
      // frames are compared.
      if (c.message.empty()) {
        EXPECT_EQ(work.count, 8) << c.what << ", " << threads;
      }
    }
  }
}

}  // namespace
}  // namespace picbake
