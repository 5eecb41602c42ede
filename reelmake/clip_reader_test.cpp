/*
 * Writes small clips, pictures and sound files into a temporary folder, reads them back through
 * the clip reader and checks what comes out. The pixels carry the evidence: a grey level stands
 * for a frame number, so a picture tells which frame it was made from, and a tone's pitch tells
 * which sound track was read. The usual path is to write a plan to a file, probe it for its facts,
 * derive a picture geometry and collect the pictures from the sink; probing must come first
 * because the later steps need the facts. Other cases build files byte by byte to reach headers
 * that no ordinary writer would produce.
 */
#include "reelmake/clip_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string_view>

#include "reelmake/clip_time.h"
#include "reelmake/test_clips.h"
#include "reelplay/png_file.h"
#include "shell/test_folder.h"
#include "shell/test_language.h"

namespace reelmake {
namespace {

// Clip times are in microseconds, while the sample plans give frame times in milliseconds, hence
// the factors of 1000 between the two in the checks below.
constexpr int64_t kSecond = kMicrosecondsPerSecond;
// A 24-bit BMP starts with a 14-byte file header and a 40-byte information header, so the bottom
// row's first pixel is at byte 54.
constexpr int kBmpHeader = 54;

// What one run gave. The message is that of the first step that failed; the fields of the steps
// after it keep their defaults, while pictures handed over before a failure in the decoding stay
// in the list.
struct Taken {
  std::string message;
  ClipFacts facts;
  PictureGeometry geometry;
  PicturesTaken taken;
  std::vector<std::vector<uint8_t>> pictures;
};

// Runs probe, geometry and decoding in turn and stops at the first message. The default limit of
// 1000 pictures is over 33 seconds at 30 a second, longer than the clips here, so it is the end of
// the video that ends the run.
Taken TakeAll(const std::string& path, int64_t from = 0, int64_t limit = 1000, Fit fit = Fit::kContain) {
  Taken t;
  t.message = ProbeClip(path, t.facts);
  if (!t.message.empty()) return t;
  t.message = ChoosePictureGeometry(t.facts.width, t.facts.height, t.facts.shape, fit, 0, 0, t.geometry);
  if (!t.message.empty()) return t;
  // The fields not named keep their defaults: threads 0, so the run uses as many threads as there
  // are processors, and an exact start rather than one at a key frame.
  PictureRequest request{t.geometry, from, limit};
  t.message = TakePictures(
      path, t.facts, request,
      [&](int64_t number, const std::vector<uint8_t>& bmp) {
        // The count before the push is the number due next, so this catches a picture that is
        // skipped, repeated or out of order.
        EXPECT_EQ(number, static_cast<int64_t>(t.pictures.size()));
        t.pictures.push_back(bmp);
        return std::string();
      },
      {}, t.taken);
  return t;
}

// The frame number a grey picture shows (its centre pixel's level).
int FrameOfPicture(const std::vector<uint8_t>& bmp, int width, int height) {
  // The index has no row padding, so it holds only for widths whose rows are a multiple of 4
  // bytes, such as 32 (96 bytes) or 256 (768 bytes). For 256 x 144 the centre is at 54 + (72 * 256
  // + 128) * 3 = 55734. The green byte is read; in a grey picture the three channels carry the
  // same level.
  const size_t centre = kBmpHeader + (static_cast<size_t>(height / 2) * width + width / 2) * 3;
  const int grey = bmp[centre + 1];
  // Four grey levels count as one frame, so rounding absorbs an error of less than two levels from
  // coding and scaling: 13 levels above frame 0 is 3.25 and reads as frame 3. A level below that
  // of frame 0 can give a negative number, which callers must rule out before using it as an
  // index.
  return static_cast<int>(std::lround((grey - samplegen::GreyOfPicture(0)) / 4.0));
}

// A failed write is reported with EXPECT, since ASSERT cannot be used in a function that returns a
// value; the path is returned all the same and the caller's probe then meets the bad file. Writing
// the same name again in one folder reuses the path.
std::string WriteClip(const shell::TestFolder& folder, const std::string& name, const samplegen::VideoClipPlan& plan) {
  const std::string path = folder / name;
  const std::string message = samplegen::WriteVideoClip(path, plan);
  EXPECT_EQ(message, "");
  return path;
}

// Every picture shows a frame presented within half a picture (and a
// millisecond of rounding) of the picture's time; 30 pictures a second.
void ExpectThirtyASecond(const Taken& t, const std::vector<int64_t>& times_ms, int64_t end_ms, int64_t from = 0) {
  // ASSERT leaves only this helper, not the test that called it, so callers that go on to use the
  // pictures check for themselves that there are some.
  ASSERT_EQ(t.message, "");
  // The expected count is the time from the start to the end of the last frame, times 30: a clip
  // ending at 1500 ms taken from 500000 microseconds gives 30. One picture more or less is allowed
  // for ends that fall between two picture times.
  EXPECT_NEAR(static_cast<double>(t.pictures.size()), static_cast<double>(end_ms - from / 1000) * 30 / 1000, 1.0);
  for (size_t k = 0; k < t.pictures.size(); ++k) {
    const int frame = FrameOfPicture(t.pictures[k], t.geometry.width, t.geometry.height);
    ASSERT_GE(frame, 0);
    ASSERT_LT(static_cast<size_t>(frame), times_ms.size());
    const int64_t due = from + PictureOffset(static_cast<int64_t>(k));
    const int64_t shown = times_ms[static_cast<size_t>(frame)] * 1000;
    // A frame stays on screen until the next one's time; the last has no successor and stays until
    // the end of the clip.
    const int64_t gone = static_cast<size_t>(frame) + 1 < times_ms.size() ? times_ms[static_cast<size_t>(frame) + 1] * 1000 : end_ms * 1000;
    // The two checks require the frame's time on screen to touch the window around the due time:
    // 16666 microseconds for half a picture plus 1000 for file times kept in whole milliseconds.
    // At 25 frames a second picture 1 is due at 33333, so frame 1, shown from 40000, passes, and
    // so does frame 0, gone at 40000.
    EXPECT_LE(shown, due + kSecond / 60 + 1000) << "picture " << k << " shows frame " << frame;
    EXPECT_GE(gone, due - kSecond / 60 - 1000) << "picture " << k << " shows frame " << frame;
  }
}

TEST(TakePictures, ThirtyASecondOfClipTimeAtAnyRate) {
  shell::TestFolder folder;
  struct Case {
    int num, den, frames;
  } cases[] = {{25, 1, 50}, {30, 1, 45}, {60, 1, 54}, {24, 1, 40}};
  // The rates cover frames shown twice (25 and 24 a second), one picture a frame (30) and frames
  // passed over (60). The 54 frames at 60 a second last 900 ms and should give about 27 pictures.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.num) + " a second");
    const std::vector<int64_t> times = samplegen::EvenFrameTimes(c.num, c.den, c.frames);
    const std::string path = WriteClip(folder, "even" + std::to_string(c.num) + ".mkv", test::GreyClip(32, 18, times));
    const Taken t = TakeAll(path);
    ExpectThirtyASecond(t, times, static_cast<int64_t>(c.frames) * 1000 * c.den / c.num);
    // Frames that give no picture are still decoded and counted, so at 60 a second this is 54
    // although only about half of them are shown.
    EXPECT_EQ(t.taken.frames, c.frames);
  }
}

TEST(TakePictures, AnUnevenRateKeepsItsTiming) {
  shell::TestFolder folder;
  // Held frames, bursts and gaps: 40 frames over 2 seconds.
  std::vector<int64_t> times;
  int64_t at = 0;
  for (int n = 0; n < 40; ++n) {
    times.push_back(at);
    // The times begin 0, 160, 200, 240, 252, 292. A hold of 160 ms spans nearly five pictures,
    // while a gap of 12 ms is shorter than one picture, so some frames must be repeated and others
    // passed over.
    at += n % 7 == 0 ? 160 : n % 3 == 0 ? 12 : 40;
  }
  samplegen::VideoClipPlan plan = test::GreyClip(32, 18, times);
  // The last frame has no following time to end it, so the plan states its duration. It starts at
  // 1972 ms and the clip therefore ends at 2012 ms, the end passed to the check below.
  plan.last_frame_ms = 40;
  const Taken t = TakeAll(WriteClip(folder, "uneven.mkv", plan));
  ExpectThirtyASecond(t, times, times.back() + 40);
}

// A sound track longer than the video makes the file longer than its last
// frame, a video that starts behind its sound too: the pictures are as many
// as the frames are shown for, 45 for 45 frames at 30 a second.
TEST(TakePictures, AsManyAsTheFramesAreShownFor) {
  shell::TestFolder folder;
  const struct {
    const char* name;
    int64_t video_from_ms;  // the first frame's time; the sound starts at 0
  } cases[] = {{"longer_sound.mkv", 0}, {"late_video.mkv", 23}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int64_t> times = samplegen::EvenFrameTimes(30, 1, 45);
    for (int64_t& time : times) time += c.video_from_ms;
    samplegen::VideoClipPlan plan = test::GreyClip(32, 18, times);
    plan.sound_rate = 44100;
    plan.sound_channels = 2;
    // The sound runs 40 ms past the 1500 ms of the frames, enough for a 46th picture if the count
    // went by the file's length. With the late video the frames end at 1523 ms, still before the
    // sound does.
    plan.sound_ms = 1540;
    const Taken t = TakeAll(WriteClip(folder, c.name, plan));
    ASSERT_EQ(t.message, "");
    EXPECT_GT(t.facts.length, 3 * kSecond / 2);  // the file says it is longer than its 45 frames
    EXPECT_EQ(t.taken.frames, 45);
    EXPECT_EQ(t.pictures.size(), 45u);
    // The end follows the video alone, 1500000 or 1523000 microseconds, within the one millisecond
    // to which frame times may be rounded in the file.
    EXPECT_NEAR(static_cast<double>(t.taken.end), 1000.0 * (1500 + c.video_from_ms), 1000);
    ASSERT_FALSE(t.pictures.empty());
    // Picture 0 is frame 0 even in the late clip, where that frame only begins 23 ms after clip
    // time 0.
    EXPECT_EQ(FrameOfPicture(t.pictures.front(), t.geometry.width, t.geometry.height), 0);
  }
}

TEST(TakePictures, FromAStartTime) {
  shell::TestFolder folder;
  const std::vector<int64_t> times = samplegen::EvenFrameTimes(30, 1, 45);
  const Taken t = TakeAll(WriteClip(folder, "start.mkv", test::GreyClip(32, 18, times)), kSecond / 2);
  ExpectThirtyASecond(t, times, 1500, kSecond / 2);
  ASSERT_FALSE(t.pictures.empty());
  // Frame 15 of a clip at 30 a second begins at exactly 500 ms, so the frames before it must have
  // been decoded or skipped without giving a picture.
  EXPECT_EQ(FrameOfPicture(t.pictures.front(), t.geometry.width, t.geometry.height), 15);
}

TEST(TakePictures, DefaultSizesKeepTheShape) {
  shell::TestFolder folder;
  struct Case {
    int width, height, pixel_width, pixel_height;
    int picture_width, picture_height;
  } cases[] = {
      {64, 36, 1, 1, 256, 144},  // 16:9
      {64, 48, 1, 1, 256, 192},  // 4:3
      {48, 36, 4, 3, 256, 144},  // 4:3 frame of wide pixels shown as 16:9
  };
  // The third case shows why the pixel shape counts: 48 columns of 4:3 pixels are as wide as 64
  // square ones, so a 48 x 36 frame is shown as 64 x 36 and gets the same picture size as the
  // first case.
  for (const Case& c : cases) {
    samplegen::VideoClipPlan plan = test::OrdinaryClip(c.width, c.height, 3, 0);
    plan.pixel_width = c.pixel_width;
    plan.pixel_height = c.pixel_height;
    const Taken t = TakeAll(WriteClip(folder, "shape.mp4", plan));
    ASSERT_EQ(t.message, "");
    EXPECT_EQ(t.geometry.width, c.picture_width) << c.width << "x" << c.height;
    EXPECT_EQ(t.geometry.height, c.picture_height) << c.width << "x" << c.height;
    ASSERT_FALSE(t.pictures.empty());
    const std::vector<uint8_t>& bmp = t.pictures.front();
    // Widths of 256 need no padding, as a row of 768 bytes is already a multiple of 4. For 256 x
    // 144 the file is 54 + 110592 = 110646 bytes.
    ASSERT_EQ(bmp.size(), static_cast<size_t>(kBmpHeader + 3 * c.picture_width * c.picture_height));
    // Width and height are little-endian at bytes 18 and 22, and the low two bytes are enough for
    // these sizes: 256 is stored as 0, 1. The height is positive, which in a BMP means that the
    // bottom row comes first. Byte 28 holds the bits per pixel.
    EXPECT_EQ(bmp[18] | bmp[19] << 8, c.picture_width);
    EXPECT_EQ(bmp[22] | bmp[23] << 8, c.picture_height);
    EXPECT_EQ(bmp[28], 24);
  }
}

// The colour (blue, green, red) of picture pixel (x, y), y = 0 the top row.
std::array<int, 3> PixelOf(const std::vector<uint8_t>& bmp, int width, int height, int x, int y) {
  // The rows are stored from the bottom up, so the row is counted back from the last: in a picture
  // 212 high, y = 0 is stored row 211. As in the grey reading above, unpadded rows are assumed.
  const size_t at = kBmpHeader + (static_cast<size_t>(height - 1 - y) * width + x) * 3;
  return {bmp[at], bmp[at + 1], bmp[at + 2]};
}

TEST(TakePictures, CoverCutsTheEdgesAndContainKeepsThem) {
  shell::TestFolder folder;
  // 64 x 36: a red band on the left (10 columns), a blue one on the right,
  // green between. Cover keeps the middle 43 columns: green alone.
  samplegen::VideoClipPlan plan = test::GreyClip(64, 36, samplegen::EvenFrameTimes(30, 1, 3));
  // The callback ignores the frame number, so the three frames are alike and it does not matter
  // which one the first picture shows.
  plan.draw = [](int, int width, int height, std::vector<uint8_t>& rgb) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        uint8_t* p = rgb.data() + 3 * (static_cast<size_t>(y) * width + x);
        p[0] = x < 10 ? 220 : 0;
        p[1] = x >= 10 && x < 54 ? 220 : 0;
        p[2] = x >= 54 ? 220 : 0;
      }
    }
  };
  const std::string path = WriteClip(folder, "bands.mkv", plan);
  const Taken cover = TakeAll(path, 0, 1000, Fit::kCover);
  ASSERT_EQ(cover.message, "");
  ASSERT_EQ(cover.geometry.width, 256);
  ASSERT_EQ(cover.geometry.height, 212);
  ASSERT_FALSE(cover.pictures.empty());
  // A picture of 256 x 212 filled from 36 rows needs 36 * 256 / 212, about 43 columns, which
  // leaves some 10 columns cut on each side. The first and last picture columns are where a cut
  // placed too far to one side would first let red or blue in; the limits of 150 and 60 leave room
  // for lossy coding and colour conversion.
  for (int x : {0, 128, 255}) {
    const std::array<int, 3> bgr = PixelOf(cover.pictures.front(), 256, 212, x, 106);
    EXPECT_GT(bgr[1], 150) << "x " << x;
    EXPECT_LT(bgr[2], 60) << "x " << x;
    EXPECT_LT(bgr[0], 60) << "x " << x;
  }
  const Taken contain = TakeAll(path);
  ASSERT_EQ(contain.message, "");
  ASSERT_FALSE(contain.pictures.empty());
  // Without a cut the 64 columns spread over 256 pixels, four to a column, so red covers about the
  // first 40 pixels and blue the last 40. Index 2 is red and 0 is blue, in BMP order.
  EXPECT_GT(PixelOf(contain.pictures.front(), 256, 144, 0, 72)[2], 150);    // red on the left
  EXPECT_GT(PixelOf(contain.pictures.front(), 256, 144, 255, 72)[0], 150);  // blue on the right
}

TEST(TakePictures, StopsWhenAskedTo) {
  shell::TestFolder folder;
  const std::string path = WriteClip(folder, "stop.mkv", test::GreyClip(32, 18, samplegen::EvenFrameTimes(30, 1, 30)));
  ClipFacts facts;
  ASSERT_EQ(ProbeClip(path, facts), "");
  PicturesTaken taken;
  // The geometry is the picture size, then the corner and the size of the part of the frame used:
  // here the whole 32 x 18 frame, unscaled. The limit of 100 lies beyond the clip's 30 frames, so
  // fewer than 30 pictures can only come from the stop.
  const PictureRequest request{PictureGeometry{32, 18, 0, 0, 32, 18}, 0, 100};
  const std::string message =
      TakePictures(path, facts, request, [](int64_t, const std::vector<uint8_t>&) { return std::string(); },
                   [](double share) { return share < 0.1; }, taken);
  EXPECT_EQ(message, "中止しました");
  EXPECT_LT(taken.pictures, 30);
}

TEST(ProbeClip, BadFilesGetOneMessageNamingThem) {
  shell::TestFolder folder;
  folder.Write("empty.mp4", {});
  folder.Write("text.mp4", std::vector<uint8_t>(500, 'x'));
  // A sound file that opens without trouble, so that the message about the missing video stream is
  // reached instead of the one for a file that cannot be opened.
  const std::vector<uint8_t> wave = MonoWave(std::vector<int16_t>(1000, 0), kSoundRate);
  folder.Write("sound.wav", wave);
  std::vector<uint8_t> clip;
  {
    const std::string path = WriteClip(folder, "whole.mp4", test::OrdinaryClip(32, 18, 10, 0));
    clip = folder.Read("whole.mp4");
  }
  // Cutting the whole clip at half its bytes leaves a genuine beginning, so this reaches the
  // damaged file case with data that still looks like a video at first.
  folder.Write("half.mp4", std::vector<uint8_t>(clip.begin(), clip.begin() + static_cast<long>(clip.size() / 2)));
  // The reason in the user's language, as the front ends print it.
  struct Case {
    const char* name;
    const char* japanese;
    const char* english;
  } cases[] = {
      {"missing.mp4", ": ファイルが見つかりません (no such file)", ": ファイルが見つかりません (no such file)"},
      {"empty.mp4", ": ファイルが空です", ": the file is empty"},
      {"text.mp4", ": 動画ファイルではないか、壊れています（", ": not a video file, or a damaged one ("},
      {"sound.wav", ": 映像のストリームがありません", ": has no video stream"},
      {"half.mp4", "壊れて", "damaged"},
  };
  for (const Case& c : cases) {
    for (const bool english : {false, true}) {
      // One of the two guards is built inside a branch yet has to live until the probe below has
      // made its message; an optional declared out here allows that, and it is destroyed before
      // the next round sets the other language.
      std::optional<shell::JapaneseMessagesForTest> japanese_user;
      std::optional<shell::EnglishMessagesForTest> english_user;
      if (english) {
        english_user.emplace();
      } else {
        japanese_user.emplace();
      }
      ClipFacts facts;
      const std::string message = ProbeClip(folder / c.name, facts);
      // Searching backwards from position 0 can only match at the start, so this checks that the
      // message begins with the path.
      EXPECT_EQ(message.rfind(folder / c.name, 0), 0u) << message;
      EXPECT_NE(message.find(english ? c.english : c.japanese), std::string::npos) << message;
    }
  }
}

// Tiny files whose headers claim frames of 16000 x 16000 pixels: a PNG file
// of 68 bytes (its picture data a few zeros) and a raw YUV file without the
// frame's bytes. Read, the PNG file took 10 s and 900 MB: its frame of 768 MB
// was allocated and cleared at every probe and decoding of the file.
constexpr uint8_t kHugePng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x3e, 0x80, 0x00, 0x00, 0x3e, 0x80, 0x08, 0x02, 0x00, 0x00, 0x00, 0xce, 0x1c, 0x48,
    0x89, 0x00, 0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x40, 0x05, 0x00,
    0x00, 0x10, 0x00, 0x01, 0x39, 0xbd, 0x8f, 0x65, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44,
    0xae, 0x42, 0x60, 0x82};
constexpr std::string_view kHugeYuv = "YUV4MPEG2 W16000 H16000 F30:1 Ip A1:1 C420jpeg\nFRAME\n";

TEST(ProbeClip, RefusesFramesOfMoreThan8KPixels) {
  shell::TestFolder folder;
  folder.Write("huge.png", std::vector<uint8_t>(std::begin(kHugePng), std::end(kHugePng)));
  folder.Write("huge.y4m", std::vector<uint8_t>(kHugeYuv.begin(), kHugeYuv.end()));
  // 16000 x 16000 is 256,000,000 pixels against 33,177,600 for 7680 x 4320. The two formats fail
  // in different ways: for one the probe ends up with no picture size, for the other it knows the
  // size and names it.
  struct Case {
    const char* name;
    const char* reason;
  } cases[] = {
      {"huge.png", "no picture size"},  // no frame decodes at the largest size read
      {"huge.y4m", "16000 x 16000 pixels, more than the 7680 x 4320"},
  };
  const shell::EnglishMessagesForTest english;
  for (const Case& c : cases) {
    const std::string path = folder / c.name;
    ClipFacts facts;
    const std::string message = ProbeClip(path, facts);
    EXPECT_EQ(message.rfind(path, 0), 0u) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;

    // Decoding refuses the frame too, whatever the facts it is given.
    ClipFacts claimed;
    claimed.width = claimed.height = 16000;
    // The part used is the whole claimed frame, so geometry and facts agree with each other and
    // the refusal has to come from the decoding itself.
    const PictureRequest request{PictureGeometry{32, 32, 0, 0, 16000, 16000}, 0, 8};
    PicturesTaken taken;
    const std::string decoding = TakePictures(
        path, claimed, request, [](int64_t, const std::vector<uint8_t>&) { return std::string(); }, {}, taken);
    EXPECT_EQ(decoding.rfind(path, 0), 0u) << decoding;
    EXPECT_EQ(taken.pictures, 0) << c.name;
  }
}

TEST(TakeSound, MonoAtTheMovieRateAndExactlyAsLong) {
  shell::TestFolder folder;
  const std::string with = WriteClip(folder, "with.mkv", test::OrdinaryClip(32, 18, 30, 1000));
  std::vector<int16_t> samples;
  int used = 0;
  // 12345 samples are about 0.79 seconds at 15,700 a second, less than the one second of sound in
  // the clip, so the track is cut here. Asking for track 0 must report the real number, 1.
  ASSERT_EQ(TakeSound(with, 0, 0, 12345, {}, samples, used), "");
  EXPECT_EQ(used, 1);
  ASSERT_EQ(samples.size(), 12345u);
  // The sweep is there, at the level written (0.4 of full scale, with its beat).
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  // 0.4 of the 16-bit full scale is about 13100. The lower bound catches silence or a halved
  // level, the upper one a mix that adds channels without scaling them down.
  EXPECT_GT(peak, 8000);
  EXPECT_LT(peak, 16000);
  // Longer than the sound track: silence after it.
  ASSERT_EQ(TakeSound(with, 0, 0, 2 * kSoundRate, {}, samples, used), "");
  ASSERT_EQ(samples.size(), 2u * kSoundRate);
  // The silence is checked from sample 17270, 1.1 seconds in; the tenth of a second left out
  // allows for a track or a resampler that runs slightly past the second.
  for (size_t i = kSoundRate + kSoundRate / 10; i < samples.size(); ++i) ASSERT_EQ(samples[i], 0) << i;

  const std::string without = WriteClip(folder, "without.mkv", test::OrdinaryClip(32, 18, 30, 0));
  ASSERT_EQ(TakeSound(without, 0, 0, 15700, {}, samples, used), "");
  EXPECT_EQ(used, 0);
  ASSERT_EQ(samples.size(), 15700u);
  for (int16_t s : samples) ASSERT_EQ(s, 0);
}

// A WAVE file of 8-bit samples at 1 a second, as a damaged header may say,
// read in blocks of 65,535 samples (its block size): each sample read gives
// 15,700, and the first block alone took seconds to convert though a second
// was asked for.
TEST(TakeSound, StopsConvertingOnceTheSamplesAreThere) {
  // 65535 is the largest block size the header's 16-bit field can hold. Converted whole, one such
  // block would become 65535 * 15700, over a billion samples, where 15,700 are asked for. Two
  // blocks make sure that there is more to read after the first.
  constexpr uint32_t kBlock = 65535;
  constexpr uint32_t kSamples = 2 * kBlock;
  std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                               16, 0, 0, 0, 1, 0, 1, 0,  // PCM, mono
                               1, 0, 0, 0, 1, 0, 0, 0,   // 1 sample a second, 1 byte a second
                               0xFF, 0xFF, 8, 0,         // blocks of kBlock bytes, 8 bits a sample
                               'd', 'a', 't', 'a', 0, 0, 0, 0};
  auto put32 = [&wave](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) wave[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  // The RIFF size leaves out the first 8 bytes, the tag and the size itself; the size at byte 40
  // counts the sample bytes alone. Both depend on the sample count and so are filled in after the
  // header is laid out.
  put32(4, static_cast<uint32_t>(kWaveHeaderBytes - 8 + kSamples));
  put32(40, kSamples);
  // 8-bit WAVE samples are unsigned with silence at 128, so these run from 128 to 191 and are a
  // real signal.
  for (uint32_t i = 0; i < kSamples; ++i) wave.push_back(static_cast<uint8_t>(128 + i % 64));
  shell::TestFolder folder;
  folder.Write("slow.wav", wave);

  std::vector<int16_t> samples;
  int used = 0;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(TakeSound(folder / "slow.wav", 0, 0, kSoundRate, {}, samples, used), "");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(used, 1);
  EXPECT_EQ(samples.size(), static_cast<size_t>(kSoundRate));
  // A limit in real time, generous for the one second of sound wanted but too short for converting
  // a whole block. The steady clock keeps changes of the system time out of the measurement.
  EXPECT_LT(seconds, 2.0);
}

TEST(ProbeClip, ListsTheSoundTracksAndTheOneMarkedDefault) {
  shell::TestFolder folder;
  struct Case {
    const char* name;
    const char* sound_codec;
    bool second_default;
    int default_sound;
  } cases[] = {
      {"marked.mkv", "pcm_s16le", true, 2},
      {"marked.mp4", "aac", true, 2},
      {"unmarked.mkv", "pcm_s16le", false, 1},
  };
  // With no track marked, the first is expected as the default; a mark on the second moves it to
  // 2. Numbers count from 1 here, while the list is indexed from 0, so default 2 is entry 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    samplegen::VideoClipPlan plan = test::TwoTrackClip(6, 200, c.sound_codec);
    plan.sound_tracks[1].marked_default = c.second_default;
    const std::string path = WriteClip(folder, c.name, plan);
    ClipFacts facts;
    ASSERT_EQ(ProbeClip(path, facts), "");
    EXPECT_FALSE(facts.still);
    ASSERT_EQ(facts.sound_tracks.size(), 2u);
    EXPECT_EQ(facts.default_sound, c.default_sound);
    EXPECT_EQ(facts.sound_tracks[0].codec, c.sound_codec);
    EXPECT_EQ(facts.sound_tracks[0].channels, 2);
    EXPECT_EQ(facts.sound_tracks[0].language, "eng");
    EXPECT_EQ(facts.sound_tracks[1].language, "jpn");
    // The title is checked in Matroska only; codec, channels and language are expected of both
    // containers.
    if (std::string_view(c.name).ends_with(".mkv")) {
      EXPECT_EQ(facts.sound_tracks[1].title, "Speech");
    }
    EXPECT_LT(facts.sound_tracks[0].stream, facts.sound_tracks[1].stream);
  }
  // No sound: no tracks, no default.
  ClipFacts facts;
  ASSERT_EQ(ProbeClip(WriteClip(folder, "silent.mkv", test::OrdinaryClip(32, 18, 6, 0)), facts), "");
  EXPECT_TRUE(facts.sound_tracks.empty());
  EXPECT_EQ(facts.default_sound, 0);
}

TEST(TakeSound, TheTrackMarkedDefaultOrTheOneAskedFor) {
  shell::TestFolder folder;
  for (const char* name : {"two.mkv", "two.mp4"}) {
    SCOPED_TRACE(name);
    const std::string path =
        WriteClip(folder, name, test::TwoTrackClip(30, 1000, std::string_view(name).ends_with(".mp4") ? "aac" : "pcm_s16le"));
    struct Case {
      int track;
      int used;
      double hz;
    } cases[] = {{0, 2, test::kSecondTrackHz}, {1, 1, test::kFirstTrackHz}, {2, 2, test::kSecondTrackHz}};
    for (const Case& c : cases) {
      SCOPED_TRACE("track " + std::to_string(c.track));
      std::vector<int16_t> samples;
      int used = -1;
      ASSERT_EQ(TakeSound(path, c.track, 0, kSoundRate / 2, {}, samples, used), "");
      EXPECT_EQ(used, c.used);
      EXPECT_NEAR(test::ToneHz(samples, 0, kSoundRate), c.hz, c.hz * 0.05);
    }
    std::vector<int16_t> samples;
    int used = -1;
    const shell::EnglishMessagesForTest english;
    const std::string message = TakeSound(path, 3, 0, 100, {}, samples, used);
    EXPECT_EQ(message, path + ": has no sound track 3: it has 2 sound tracks (--audio 1 to 2)");
    // The number starts at -1, so finding 0 shows that the call sets it on failure too, and a
    // caller cannot take an old value for a track in use.
    EXPECT_EQ(used, 0);
  }
  // A track asked of a clip without sound.
  const std::string silent = WriteClip(folder, "silent.mkv", test::OrdinaryClip(32, 18, 6, 0));
  std::vector<int16_t> samples;
  int used = -1;
  const shell::JapaneseMessagesForTest japanese;
  EXPECT_EQ(TakeSound(silent, 1, 0, 100, {}, samples, used), silent + ": 音声トラック 1 がありません: 音声がありません");
}

TEST(ChooseSoundTrack, TheDefaultAnyTrackOfTheFileOrAMessage) {
  ClipFacts facts;
  // No file called clip.mkv is written: the choice and its message rest on the facts alone, and
  // the path only serves to name the file. The Japanese check runs first, while the list still has
  // its three tracks.
  facts.sound_tracks.resize(3);
  facts.default_sound = 2;
  struct Case {
    int tracks, track;
    int chosen;
    const char* message;
  } cases[] = {
      {3, 0, 2, ""},
      {3, 1, 1, ""},
      {3, 3, 3, ""},
      {3, 4, 0, "clip.mkv: has no sound track 4: it has 3 sound tracks (--audio 1 to 3)"},
      {1, 2, 0, "clip.mkv: has no sound track 2: it has 1 sound track (--audio 1)"},
      {0, 0, 0, ""},
      {0, 1, 0, "clip.mkv: has no sound track 1: it has no sound"},
  };
  {
    const shell::JapaneseMessagesForTest japanese;
    int chosen = -1;
    EXPECT_EQ(ChooseSoundTrack("clip.mkv", facts, 4, chosen),
              "clip.mkv: 音声トラック 4 がありません: 音声トラックは 3 本です（--audio 1〜3）");
  }
  const shell::EnglishMessagesForTest english;
  for (const Case& c : cases) {
    facts.sound_tracks.resize(static_cast<size_t>(c.tracks));
    // Keeps the default inside the resized list: 2 of three tracks, 1 of one, 0 of none. The cases
    // with one track and with none also fix the wording, which drops the range "1 to" and the
    // plural.
    facts.default_sound = c.tracks == 0 ? 0 : std::min(2, c.tracks);
    int chosen = -1;
    EXPECT_EQ(ChooseSoundTrack("clip.mkv", facts, c.track, chosen), c.message) << c.tracks << " " << c.track;
    EXPECT_EQ(chosen, c.chosen) << c.tracks << " " << c.track;
  }
}

// A 24-bit BMP file of one colour (blue, green, red), as a picture file.
std::vector<uint8_t> OneColourBmp(int width, int height, std::array<uint8_t, 3> bgr) {
  // BMP rows are padded to a multiple of 4 bytes: 40 pixels take 120 bytes and need none, 33 would
  // take 99 and be padded to 100. The padding stays zero from the buffer's construction.
  const int row = (3 * width + 3) / 4 * 4;
  std::vector<uint8_t> bmp(static_cast<size_t>(kBmpHeader) + static_cast<size_t>(row) * height, 0);
  auto put32 = [&](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, static_cast<uint32_t>(bmp.size()));
  // Only the header fields a reader needs are set: the offset of the pixels, the 40-byte
  // information header, the size, one plane and 24 bits. The rest stay zero, which for the
  // compression field means uncompressed.
  put32(10, kBmpHeader);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  bmp[26] = 1;
  bmp[28] = 24;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) bmp[kBmpHeader + static_cast<size_t>(y) * row + 3 * x + c] = bgr[static_cast<size_t>(c)];
    }
  }
  return bmp;
}

TEST(TakePictures, AStillGivesItsPictureForEveryPictureAsked) {
  shell::TestFolder folder;
  constexpr int kWidth = 40, kHeight = 30;
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = 200;
    rgb[i + 1] = 60;
    rgb[i + 2] = 30;
  }
  std::vector<uint8_t> png;
  // An encoder message skips the whole test, the BMP case included, because the PNG bytes are
  // needed for two of the three files.
  if (!reelplay::EncodeRgbPng(kWidth, kHeight, rgb, png).empty()) GTEST_SKIP() << "this build has no PNG writer";
  folder.Write("photo.png", png);
  folder.Write("photo-named.mp4", png);  // the content counts, not the name
  // The same colour as the PNG's 200, 60, 30, with the channels in BMP order, so one set of
  // expected values serves for the three files.
  folder.Write("photo.bmp", OneColourBmp(kWidth, kHeight, {30, 60, 200}));
  for (const char* name : {"photo.png", "photo-named.mp4", "photo.bmp"}) {
    SCOPED_TRACE(name);
    const std::string path = folder / name;
    ClipFacts facts;
    ASSERT_EQ(ProbeClip(path, facts), "");
    EXPECT_TRUE(facts.still);
    EXPECT_EQ(facts.length, -1);
    EXPECT_EQ(facts.width, kWidth);
    EXPECT_EQ(facts.height, kHeight);
    EXPECT_TRUE(facts.sound_tracks.empty());
    for (int threads : {1, 3}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      // A start of one second and 75 pictures, 2.5 seconds' worth, would run past the end of a
      // clip of one frame; a still has to ignore the start and fill the whole count.
      const PictureRequest request{PictureGeometry{32, 24, 0, 0, kWidth, kHeight}, kSecond, 75, threads};
      PicturesTaken taken;
      std::vector<std::vector<uint8_t>> pictures;
      ASSERT_EQ(TakePictures(
                    path, facts, request,
                    [&](int64_t, const std::vector<uint8_t>& bmp) {
                      pictures.push_back(bmp);
                      return std::string();
                    },
                    {}, taken),
                "");
      EXPECT_EQ(taken.pictures, 75);
      ASSERT_EQ(pictures.size(), 75u);
      // Exact equality, as the one picture is repeated; only the comparison with the written
      // colour below allows for rounding in colour conversion and scaling.
      for (const std::vector<uint8_t>& picture : pictures) ASSERT_EQ(picture, pictures.front());
      const std::array<int, 3> bgr = PixelOf(pictures.back(), 32, 24, 16, 12);
      EXPECT_NEAR(bgr[0], 30, 3);
      EXPECT_NEAR(bgr[1], 60, 3);
      EXPECT_NEAR(bgr[2], 200, 3);
    }
  }
}

// The pictures of a clip with detail, taken on `threads` threads.
Taken TakeOn(const std::string& path, int threads, const PictureGeometry& geometry, int64_t from = 0,
             int64_t limit = 1000) {
  Taken t;
  t.message = ProbeClip(path, t.facts);
  if (!t.message.empty()) return t;
  // The geometry comes from the caller, so cuts and enlargements that the default choice would not
  // make can be tried. The message is kept beside the pictures, since a damaged clip gives both.
  const PictureRequest request{geometry, from, limit, threads};
  t.message = TakePictures(
      path, t.facts, request,
      [&](int64_t number, const std::vector<uint8_t>& bmp) {
        EXPECT_EQ(number, static_cast<int64_t>(t.pictures.size()));
        t.pictures.push_back(bmp);
        return std::string();
      },
      {}, t.taken);
  return t;
}

TEST(TakePictures, TheSameBytesOnOneThreadAndOnSeveral) {
  shell::TestFolder folder;
  // 25 frames a second (some shown twice), of detail; shrunk, cut and grown.
  samplegen::VideoClipPlan plan = test::OrdinaryClip(96, 54, 50, 0);
  plan.frame_times = samplegen::EvenFrameTimes(25, 1, 50);
  plan.draw = test::SamplePictures;
  WriteClip(folder, "detail.mp4", plan);
  // Decoded in segments on several threads: key frames every 10 frames with
  // two pictures coded after the one they lie before, across the key frames
  // too (open groups), in MP4 and Matroska; 60 a second (every other frame
  // gives a picture); key frames only.
  plan = test::OrdinaryClip(64, 36, 200, 0);
  plan.draw = test::SamplePictures;
  plan.key_frame_interval = 10;
  plan.b_frames = 2;
  WriteClip(folder, "groups.mp4", plan);
  WriteClip(folder, "groups.mkv", plan);
  plan.frame_times = samplegen::EvenFrameTimes(60, 1, 240);
  plan.b_frames = 0;
  plan.key_frame_interval = 15;
  WriteClip(folder, "sixty.mkv", plan);
  plan = test::GreyClip(32, 18, samplegen::EvenFrameTimes(30, 1, 130));
  WriteClip(folder, "key_frames.mkv", plan);
  // Damage in the middle of a clip of one segment and of one of many.
  for (const char* name : {"detail.mp4", "groups.mp4"}) {
    std::vector<uint8_t> clip = folder.Read(name);
    // The damage covers the third quarter of the file and leaves its length alone. XOR with a
    // value other than zero changes each byte it touches, and a step of 7 spreads the changes over
    // many frames.
    for (size_t i = clip.size() / 2; i < clip.size() * 3 / 4; i += 7) clip[i] ^= 0x33;
    folder.Write(std::string("damaged_") + name, clip);
  }
  // The expected counts follow from the durations: 50 frames at 25 a second last 2 seconds and
  // give 60 pictures, 240 at 60 a second last 4 and give 120. The 48 x 48 case uses the middle
  // square of a 96 x 54 frame, starting at column (96 - 54) / 2 = 21. The part from 2.3 seconds
  // stops at its limit of 70, about 4.6 seconds into a clip of 6.7.
  struct Case {
    const char* name;
    PictureGeometry geometry;
    int64_t from = 0, limit = 1000;  // the part taken
    int64_t pictures = -1;           // the clip's own pictures; -1: damaged
  } cases[] = {
      {"detail.mp4", {64, 36, 0, 0, 96, 54}, 0, 1000, 60},
      {"detail.mp4", {48, 48, 21, 0, 54, 54}, 0, 1000, 60},
      {"detail.mp4", {192, 108, 0, 0, 96, 54}, 0, 1000, 60},
      {"groups.mp4", {32, 18, 0, 0, 64, 36}, 0, 1000, 200},
      {"groups.mkv", {32, 18, 0, 0, 64, 36}, 0, 1000, 200},
      {"groups.mp4", {32, 18, 0, 0, 64, 36}, 2 * kSecond + 300000, 70, 70},  // a part, ended early
      {"sixty.mkv", {32, 18, 0, 0, 64, 36}, 0, 1000, 120},
      {"key_frames.mkv", {32, 18, 0, 0, 32, 18}, 0, 1000, 130},
      {"damaged_detail.mp4", {64, 36, 0, 0, 96, 54}},
      {"damaged_groups.mp4", {32, 18, 0, 0, 64, 36}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.geometry.width) + " from " + std::to_string(c.from));
    // The run on one thread is the reference. Its own count is checked against the table first, so
    // that runs that are wrong in the same way do not pass by agreeing.
    const Taken one = TakeOn(folder / c.name, 1, c.geometry, c.from, c.limit);
    if (c.pictures >= 0) {
      ASSERT_EQ(one.message, "");
      EXPECT_EQ(one.taken.pictures, c.pictures);
    } else {
      EXPECT_NE(one.message.find("damaged"), std::string::npos) << one.message;
    }
    for (int threads : {2, 4, 7}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      const Taken several = TakeOn(folder / c.name, threads, c.geometry, c.from, c.limit);
      // The message has to match as well, and it names the clip time of the damage: segments
      // decoded side by side must report the same spot, after the same pictures, as decoding
      // straight through.
      EXPECT_EQ(several.message, one.message);
      EXPECT_EQ(several.taken.pictures, one.taken.pictures);
      EXPECT_EQ(several.taken.frames, one.taken.frames);
      EXPECT_EQ(several.taken.end, one.taken.end);
      // Compared as one truth value, which keeps picture bytes out of the test's output when it
      // fails.
      EXPECT_TRUE(several.pictures == one.pictures);
    }
  }
}

TEST(TakePictures, ASinkMessageOrAStopEndsTheRunOnAnyNumberOfThreads) {
  shell::TestFolder folder;
  const std::string path = WriteClip(folder, "grey.mkv", test::GreyClip(32, 18, samplegen::EvenFrameTimes(30, 1, 90)));
  ClipFacts facts;
  ASSERT_EQ(ProbeClip(path, facts), "");
  for (int threads : {1, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const PictureRequest request{PictureGeometry{32, 18, 0, 0, 32, 18}, 0, 90, threads};
    PicturesTaken taken;
    int64_t given = 0;
    EXPECT_EQ(TakePictures(
                  path, facts, request,
                  [&](int64_t number, const std::vector<uint8_t>&) {
                    ++given;
                    return number == 20 ? std::string("disk full") : std::string();
                  },
                  {}, taken),
              "disk full");
    // Pictures 0 to 20 reach the sink, 21 calls, but the refused one does not count as taken. On
    // four threads later pictures may already be decoded when the sink refuses, and still none of
    // them may be handed over.
    EXPECT_EQ(given, 21);
    EXPECT_EQ(taken.pictures, 20);
  }
}

// A WAVE file whose header says 117,495,279 samples a second: the resampler
// built its filter for it for 25 s, taking 600 MB.
TEST(TakeSound, RefusesARateBeyondAnySounds) {
  constexpr uint32_t kRate = 117495279;
  constexpr uint32_t kSamples = 2000;
  std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                               16, 0, 0, 0, 1, 0, 1, 0,  // PCM, mono
                               0, 0, 0, 0, 0, 0, 0, 0,   // the rate, its bytes a second
                               2, 0, 16, 0,              // 16 bits a sample
                               'd', 'a', 't', 'a', 0, 0, 0, 0};
  auto put32 = [&wave](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) wave[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  put32(4, static_cast<uint32_t>(kWaveHeaderBytes - 8 + 2 * kSamples));
  put32(24, kRate);
  // The bytes a second must agree with the rate at 2 bytes a sample, so that the rate is the only
  // odd thing about the header; 234,990,558 still fits in the 32-bit field.
  put32(28, 2 * kRate);
  put32(40, 2 * kSamples);
  for (uint32_t i = 0; i < 2 * kSamples; ++i) wave.push_back(static_cast<uint8_t>(i * 7));
  shell::TestFolder folder;
  folder.Write("fast.wav", wave);
  const std::string path = folder / "fast.wav";

  std::vector<int16_t> samples;
  int used = 0;
  const shell::EnglishMessagesForTest english;
  const auto start = std::chrono::steady_clock::now();
  const std::string message = TakeSound(path, 0, 0, kSoundRate, {}, samples, used);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(message.rfind(path, 0), 0u) << message;
  EXPECT_NE(message.find("117495279 samples a second"), std::string::npos) << message;
  // Even when the track is refused, the samples come back at the full length asked for.
  EXPECT_EQ(samples.size(), static_cast<size_t>(kSoundRate));
  EXPECT_LT(seconds, 2.0);
}

}  // namespace
}  // namespace reelmake

namespace reelmake {
namespace {

// A sample of the size search may start at the key frame before the time
// asked for: no frame is then decoded only to be dropped, and the pictures
// still follow the frames one by one from there.
TEST(TakePictures, ASampleStartsAtTheFrameTheFileSeeksTo) {
  shell::TestFolder folder;
  // MPEG-4 part 2 puts a key frame every 12 frames.
  const std::string path = WriteClip(folder, "grey.mkv", test::GreyClip(32, 18, samplegen::EvenFrameTimes(30, 1, 90)));
  // An exact start must give frame 30, the one at one second. With the looser start the key frame
  // before it is allowed, which at one every 12 frames is frame 24.
  for (const bool at_frame : {false, true}) {
    SCOPED_TRACE(at_frame);
    Taken t;
    ASSERT_EQ(ProbeClip(path, t.facts), "");
    ASSERT_EQ(ChoosePictureGeometry(t.facts.width, t.facts.height, t.facts.shape, Fit::kContain, 0, 0, t.geometry), "");
    PictureRequest request{t.geometry, kSecond, 20};
    request.start_at_frame = at_frame;
    ASSERT_EQ(TakePictures(
                  path, t.facts, request,
                  [&](int64_t, const std::vector<uint8_t>& bmp) {
                    t.pictures.push_back(bmp);
                    return std::string();
                  },
                  {}, t.taken),
              "");
    ASSERT_EQ(t.pictures.size(), 20u);
    const int first = FrameOfPicture(t.pictures[0], t.geometry.width, t.geometry.height);
    if (at_frame) {
      EXPECT_LT(first, 30);
      // Being below 30 is not enough: a multiple of 12 shows that the picture comes from a key
      // frame and not from some frame decoded on the way.
      EXPECT_EQ(first % 12, 0);
    } else {
      EXPECT_EQ(first, 30);
    }
    for (size_t k = 0; k < t.pictures.size(); ++k) {
      // The clip has 30 frames a second, the same as the pictures, so picture k is k frames after
      // the first, wherever that one lies.
      EXPECT_EQ(FrameOfPicture(t.pictures[k], t.geometry.width, t.geometry.height), first + static_cast<int>(k));
    }
  }
}

// A picture scaled down keeps its parts where they were: left half red,
// right half blue, bottom-up rows as the pictures have them.
TEST(PictureResizer, ScalesAPictureDownAndRefusesOneOfAnotherSize) {
  const auto picture = [](int width, int height) {
    // The header is left zero, so the scaler has to go by the sizes passed to it and the length of
    // the bytes. Rows are unpadded, which suits the widths used here: 64, 32 and 16 pixels are
    // 192, 96 and 48 bytes.
    std::vector<uint8_t> bmp(static_cast<size_t>(kBmpHeader) + 3u * width * height, 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        uint8_t* pixel = bmp.data() + kBmpHeader + 3 * (static_cast<size_t>(y) * width + x);
        pixel[x < width / 2 ? 2 : 0] = 200;  // BGR
        pixel[1] = static_cast<uint8_t>(y < height / 2 ? 0 : 100);  // the bottom rows (stored first) greenless
      }
    }
    return bmp;
  };
  PictureResizer resizer;
  std::vector<uint8_t> scaled;
  ASSERT_EQ(resizer.Scale(picture(64, 36), 64, 36, 32, 18, scaled), "");
  ASSERT_EQ(scaled.size(), static_cast<size_t>(kBmpHeader) + 3u * 32 * 18);
  const std::vector<uint8_t> expected = picture(32, 18);
  const auto read32 = [&](size_t at) { return scaled[at] | scaled[at + 1] << 8 | scaled[at + 2] << 16 | scaled[at + 3] << 24; };
  EXPECT_EQ(std::string(scaled.begin(), scaled.begin() + 2), "BM");
  EXPECT_EQ(read32(18), 32);
  EXPECT_EQ(read32(22), 18);
  // One point in each quarter, well away from the borders at column 16 and row 9, where averaging
  // could mix neighbouring colours. The coordinates count stored rows, the same way round in both
  // pictures.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{2, 2}, {29, 2}, {2, 15}, {29, 15}}) {
    for (int c = 0; c < 3; ++c) {
      const size_t at = kBmpHeader + 3 * (static_cast<size_t>(y) * 32 + x) + c;
      EXPECT_NEAR(scaled[at], expected[at], 2) << x << "," << y << " channel " << c;
    }
  }
  // The same resizer at another size.
  ASSERT_EQ(resizer.Scale(picture(64, 36), 64, 36, 16, 9, scaled), "");
  EXPECT_EQ(scaled.size(), static_cast<size_t>(kBmpHeader) + 3u * 16 * 9);
  // The bytes are those of a 64 x 36 picture, 6966 with the header, while 60 x 36 would be 6534.
  // The mismatch must give a message, as reading on with the wrong row length would shear the
  // picture.
  EXPECT_NE(resizer.Scale(picture(64, 36), 60, 36, 16, 9, scaled), "");
}

}  // namespace
}  // namespace reelmake
