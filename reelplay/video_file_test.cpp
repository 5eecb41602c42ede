// The video: made, read back with libavformat and checked for its frame
// count, duration, size, sound and pictures at the ticks they belong to.
#include "reelplay/video_file.h"

#include <gtest/gtest.h>

#include <cmath>

#include "reelplay/play_run.h"
#include "reelplay/test_movie.h"
#include "shell/test_language.h"

namespace reelplay {
namespace {

using testing::Bytes;

// Checks the video writer from outside: screens of one colour go in tick by tick, ProbeVideo reads
// the file back, and the mean colour of chosen frames shows whether each picture sits at its tick.
// Further tests see that unfinished videos leave the folder empty and that a full play run gives a
// video as long as its picture. Each test is skipped when the build has no video output.
constexpr double kOneFrame = 1.0 / kVideoFramesPerSecond;

// A screen of one colour.
ScreenPicture Flat(Rgb colour) {
  ScreenPicture picture;
  picture.colours[3] = colour;
  std::fill(picture.pixels.begin(), picture.pixels.end(), 3);
  return picture;
}

// The mean colour of an RGB picture.
Rgb Mean(const std::vector<uint8_t>& rgb) {
  double sum[3] = {0, 0, 0};
  for (size_t i = 0; i < rgb.size(); ++i) sum[i % 3] += rgb[i];
  // Three bytes make a pixel, so an empty picture would divide by zero; the caller asserts the
  // size first.
  const double pixels = static_cast<double>(rgb.size() / 3);
  return {static_cast<uint8_t>(std::lround(sum[0] / pixels)), static_cast<uint8_t>(std::lround(sum[1] / pixels)),
          static_cast<uint8_t>(std::lround(sum[2] / pixels))};
}

// Encoding and the yuv420p conversion shift colours a little: a red of 250 passes for 255, 248
// does not.
bool Near(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6; }

bool NoTemporaries(const shell::TestFolder& folder) {
  for (const std::string& name : folder.Entries()) {
    if (name.find(".part") != std::string::npos) return false;
  }
  return true;
}

TEST(MovieVideo, EveryTickIsAFrameShowingItsPicture) {
  if (!VideoOutputAvailable()) GTEST_SKIP() << kNoVideoSupport;
  shell::TestFolder folder;
  const std::string path = folder / "ticks.mp4";
  const Rgb red{255, 0, 0}, blue{0, 0, 255}, grey{109, 109, 109};
  // 10 ticks red, 25 blue, 1 grey, 14 red: 50 ticks, and 1.5 s of sound cut to the picture.
  MovieVideo video;
  ASSERT_EQ(video.Open(path, testing::SoundBytes(23550), 50), "");
  for (int t = 0; t < 50; ++t) {
    // The single grey tick, 35, would show a shift of even one frame.
    const Rgb colour = t < 10 ? red : t < 35 ? blue : t == 35 ? grey : red;
    ASSERT_EQ(video.AddTick(Flat(colour)), "");
  }
  EXPECT_FALSE(NoTemporaries(folder));  // written under a temporary name
  EXPECT_FALSE(folder.Has("ticks.mp4"));
  ASSERT_EQ(video.Finish(), "");
  EXPECT_TRUE(NoTemporaries(folder));

  VideoProbe probe;
  // The frames on both sides of each colour change, with the first and the last.
  ASSERT_EQ(ProbeVideo(path, probe, {0, 9, 10, 34, 35, 36, 49}), "");
  EXPECT_EQ(probe.width, 512);
  EXPECT_EQ(probe.height, 424);
  EXPECT_EQ(probe.video_frames, 50);
  EXPECT_NEAR(probe.video_seconds, 50 * kOneFrame, kOneFrame);
  EXPECT_NEAR(probe.frames_per_second, 60.0, 0.01);
  EXPECT_TRUE(probe.video_codec == "h264" || probe.video_codec == "mpeg4") << probe.video_codec;
  EXPECT_TRUE(probe.has_sound);
  EXPECT_EQ(probe.sound_codec, "aac");
  // AAC works in blocks of 1024 samples, about 0.021 s at 48,000 a second, so the length need not
  // match to the sample.
  EXPECT_NEAR(probe.sound_seconds, 50 * kOneFrame, 0.03);
  const Rgb expected[] = {red, red, blue, blue, grey, red, red};
  for (size_t i = 0; i < probe.samples.size(); ++i) {
    ASSERT_EQ(probe.samples[i].size(), 512u * 424u * 3u) << i;
    const Rgb mean = Mean(probe.samples[i]);
    EXPECT_TRUE(Near(mean, expected[i])) << "sample " << i << ": " << int{mean.r} << ", " << int{mean.g} << ", " << int{mean.b};
  }
}

TEST(MovieVideo, AbandonedOrFailedVideosLeaveNothing) {
  if (!VideoOutputAvailable()) GTEST_SKIP() << kNoVideoSupport;
  shell::TestFolder folder;
  {
    MovieVideo video;
    ASSERT_EQ(video.Open(folder / "a.mp4", {}, 20), "");
    ASSERT_EQ(video.AddTick(Flat(Rgb{1, 2, 3})), "");
    video.Abandon();
  }
  {
    MovieVideo video;  // dropped without Finish
    ASSERT_EQ(video.Open(folder / "b.mp4", testing::SoundBytes(1000), 20), "");
  }
  MovieVideo video;
  // The folder named missing does not exist, so no temporary can be made beside the target.
  const std::string message = video.Open(folder / "missing/c.mp4", {}, 20);
  EXPECT_NE(message.find(shell::Separated("missing/c.mp4")), std::string::npos) << message;
  // This last video object is still alive here, so the failed Open must have cleaned up by itself.
  EXPECT_TRUE(folder.Entries().empty());
}

// A real movie at its true timing: one video frame a tick, as long as the picture.
TEST(RunPlay, MakesAVideoAsLongAsThePicture) {
  if (!VideoOutputAvailable()) GTEST_SKIP() << kNoVideoSupport;
  const shell::EnglishMessagesForTest english;  // the closing line names the video it wrote
  // No sound, 0.13 s of it and 2.55 s; the length expected below is the smaller of sound and
  // picture.
  for (const size_t sound : {size_t{0}, size_t{2000}, size_t{40000}}) {
    SCOPED_TRACE(sound);
    shell::TestFolder folder;
    testing::SeriesPlan plan;
    testing::WriteSeries(folder, plan);
    ASSERT_EQ(testing::BuildMovie(folder, plan), "");
    if (sound > 0) folder.Write("wav.bin", testing::SoundBytes(sound));
    shell::FakePort port;
    shell::Tool tool(kProgramName, shell::kSmallProgramWorkSlots, port);
    PlaySettings settings;
    settings.movie = folder.path().string();
    settings.video_path = folder / "movie.mp4";
    std::string report;
    ASSERT_EQ(RunPlay(settings, tool, report), shell::RunOutcome::kSucceeded) << port.LastText();

    int64_t wait_sum = 0;
    for (const format::FrameEntry& entry : testing::IndexEntries(folder.Read("IDX00.DAT"))) wait_sum += entry.wait;
    // Half the sum of the waits, rounded up, plus one, then doubled, so the count is even: sums of
    // 19 and 20 both give 22.
    const int64_t ticks = 2 * ((wait_sum + 1) / 2 - 1 + 2);
    VideoProbe probe;
    ASSERT_EQ(ProbeVideo(folder / "movie.mp4", probe), "");
    EXPECT_EQ(probe.video_frames, ticks);
    EXPECT_NEAR(probe.video_seconds, static_cast<double>(ticks) * kOneFrame, kOneFrame);
    EXPECT_EQ(probe.has_sound, sound > 0);
    if (sound > 0) {
      const double seconds = std::min(static_cast<double>(sound) / kSoundSamplesPerSecond, static_cast<double>(ticks) * kOneFrame);
      EXPECT_NEAR(probe.sound_seconds, seconds, 0.03);
    }
    EXPECT_NE(port.LastText().find("video"), std::string::npos);
    EXPECT_TRUE(NoTemporaries(folder));
  }
}

}  // namespace
}  // namespace reelplay
