#include "reelmake/make_run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "reelmake/clip_time.h"
#include "reelmake/mono_wave.h"
#include "reelmake/test_clips.h"
#include "reelplay/play_run.h"
#include "shell/fake_port.h"
#include "shell/test_folder.h"
#include "shell/test_language.h"
#include "shell/work_memory.h"

namespace reelmake {
namespace {

namespace fs = std::filesystem;

struct Result {
  shell::RunOutcome outcome;
  std::string message;
  std::string summary;
};

Result Make(const MakeSettings& settings, std::function<bool()> stop = {}) {
  shell::FakePort port;
  port.stop_requested = std::move(stop);
  shell::Tool tool(kProgramName, shell::kSmallProgramWorkSlots, port);
  Result result;
  result.outcome = RunMake(settings, tool, result.summary);
  result.message = port.LastText();
  return result;
}

MakeSettings SettingsFor(const shell::TestFolder& folder, const std::string& video) {
  MakeSettings settings;
  settings.video = folder / video;
  settings.output_folder = folder / "out";
  return settings;
}

std::string WriteClip(const shell::TestFolder& folder, const std::string& name, const samplegen::VideoClipPlan& plan) {
  EXPECT_EQ(samplegen::WriteVideoClip(folder / name, plan), "");
  return name;
}

// No work folder left behind, whatever the outcome.
void ExpectNoWorkFolder(const shell::TestFolder& folder) {
  if (!fs::exists(folder.path() / "out")) return;
  for (const auto& entry : fs::directory_iterator(folder.path() / "out")) {
    EXPECT_NE(entry.path().filename().string().rfind(".reelmake-", 0), 0u) << entry.path();
  }
}

TEST(RunMake, A169ClipWithSoundBecomesPiecesThatPlayBackAsTheirScreens) {
  shell::TestFolder folder;
  const MakeSettings settings = SettingsFor(folder, WriteClip(folder, "clip.mkv", test::OrdinaryClip(64, 36, 24, 800)));
  const shell::JapaneseMessagesForTest japanese;  // the summary in the default language
  const Result result = Make(settings);
  ASSERT_EQ(result.outcome, shell::RunOutcome::kSucceeded) << result.message;
  const fs::path out = folder.path() / "out";
  for (const char* name : {"movie/mov00.BIN", "movie/wav00.BIN", "movie/IDX00.DAT", "movie/mov.bin", "movie/wav.bin",
                           "movie/sound.wav", "screens/0000.S05", "screens/0023.S05", "screens/TES_0023.bmp"}) {
    EXPECT_TRUE(fs::exists(out / name)) << name;
  }
  EXPECT_FALSE(fs::exists(out / "screens/0024.S05"));
  EXPECT_FALSE(fs::exists(out / "pictures"));
  ExpectNoWorkFolder(folder);
  // 24 pictures: 0.8 s of sound, one byte a sample.
  EXPECT_EQ(fs::file_size(out / "movie/wav.bin"), static_cast<uintmax_t>(SoundSamplesFor(24)));
  EXPECT_NE(result.summary.find("画の大きさ    256 x 144（contain）、ウィンドウ 256 x 144\n"), std::string::npos)
      << result.summary;
  EXPECT_NE(result.summary.find("ピース        動画 mov00.BIN、音 wav00.BIN\n"), std::string::npos) << result.summary;

  // The movie, decoded with the player's decoder, shows its screens colour for colour.
  shell::FakePort port;
  shell::Tool tool("reelplay", shell::kSmallProgramWorkSlots, port);
  reelplay::PlaySettings play;
  play.movie = (out / "movie").string();
  play.check_series = (out / "screens/0000.S05").string();
  std::string report;
  EXPECT_EQ(reelplay::RunPlay(play, tool, report), shell::RunOutcome::kSucceeded) << port.LastText() << report;
}

TEST(RunMake, WithoutSoundTheMovieGetsSilenceOfThePicturesLength) {
  shell::TestFolder folder;
  MakeSettings settings = SettingsFor(folder, WriteClip(folder, "quiet.mkv", test::OrdinaryClip(64, 48, 15, 0)));
  settings.keep_pictures = true;
  const shell::EnglishMessagesForTest english;  // the summary as a user with LANG=en_US.UTF-8 reads it
  const Result result = Make(settings);
  ASSERT_EQ(result.outcome, shell::RunOutcome::kSucceeded) << result.message;
  const std::vector<uint8_t> sound = folder.Read("out/movie/wav.bin");
  ASSERT_EQ(sound.size(), static_cast<size_t>(SoundSamplesFor(15)));
  for (uint8_t sample : sound) ASSERT_EQ(sample, 0x80);
  EXPECT_NE(result.summary.find("no sound"), std::string::npos) << result.summary;
  // 4:3 and kept pictures.
  EXPECT_NE(result.summary.find("picture size  256 x 192 (contain), window 256 x 192\n"), std::string::npos)
      << result.summary;
  EXPECT_NE(result.summary.find(", pictures in " + (folder / "out/pictures") + ")\n"), std::string::npos)
      << result.summary;
  EXPECT_TRUE(fs::exists(folder.path() / "out/pictures/frame0014.bmp"));
  EXPECT_FALSE(fs::exists(folder.path() / "out/pictures/frame0015.bmp"));
}

TEST(RunMake, TooLongAClipIsRefusedBeforeAnyWork) {
  shell::TestFolder folder;
  // Two frames five minutes apart: 9,000 pictures at 30 a second.
  samplegen::VideoClipPlan plan = test::GreyClip(32, 18, {0, 300000});
  plan.last_frame_ms = 1000;
  const MakeSettings settings = SettingsFor(folder, WriteClip(folder, "long.mkv", plan));
  const Result result = Make(settings);
  EXPECT_EQ(result.outcome, shell::RunOutcome::kRefused);
  EXPECT_NE(result.message.find("5:01.0"), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("--start"), std::string::npos) << result.message;
  EXPECT_FALSE(fs::exists(folder.path() / "out"));

  // A part of it is fine.
  MakeSettings part = settings;
  part.start = 299 * kMicrosecondsPerSecond;
  part.duration = kMicrosecondsPerSecond / 2;
  const Result made = Make(part);
  ASSERT_EQ(made.outcome, shell::RunOutcome::kSucceeded) << made.message;
  EXPECT_TRUE(fs::exists(folder.path() / "out/screens/0014.S05"));
  EXPECT_FALSE(fs::exists(folder.path() / "out/screens/0015.S05"));
}

TEST(RunMake, BadInputLeavesNoPiecesAndTheEarlierResultWhole) {
  shell::TestFolder folder;
  MakeSettings good = SettingsFor(folder, WriteClip(folder, "good.mkv", test::OrdinaryClip(32, 18, 6, 200)));
  ASSERT_EQ(Make(good).outcome, shell::RunOutcome::kSucceeded);
  const std::vector<uint8_t> earlier = folder.Read("out/movie/mov00.BIN");

  // Pictures with detail, their coded frames garbled in the middle of the file.
  samplegen::VideoClipPlan detailed = test::OrdinaryClip(64, 36, 10, 0);
  detailed.draw = test::SamplePictures;
  WriteClip(folder, "detailed.mp4", detailed);
  std::vector<uint8_t> damaged = folder.Read("detailed.mp4");
  for (size_t i = damaged.size() / 3; i < damaged.size() * 3 / 5; i += 3) damaged[i] ^= 0x5A;
  folder.Write("damaged.mp4", damaged);
  folder.Write("empty.mp4", {});
  folder.Write("notes.mp4", std::vector<uint8_t>(300, 'n'));
  folder.Write("sound.wav", MonoWave(std::vector<int16_t>(2000, 0), kSoundRate));
  for (const char* name : {"damaged.mp4", "empty.mp4", "notes.mp4", "sound.wav", "missing.mp4"}) {
    MakeSettings bad = SettingsFor(folder, name);
    const Result result = Make(bad);
    EXPECT_NE(result.outcome, shell::RunOutcome::kSucceeded) << name;
    EXPECT_EQ(result.message.rfind(folder / name, 0), 0u) << result.message;
    EXPECT_EQ(folder.Read("out/movie/mov00.BIN"), earlier) << name;
    ExpectNoWorkFolder(folder);
  }
}

TEST(RunMake, AFolderThatCannotBeMadeIsNamed) {
  shell::TestFolder folder;
  folder.Write("plain-file", {1});
  MakeSettings settings = SettingsFor(folder, WriteClip(folder, "clip.mkv", test::OrdinaryClip(32, 18, 3, 0)));
  settings.output_folder = folder / "plain-file/out";
  const Result result = Make(settings);
  EXPECT_EQ(result.outcome, shell::RunOutcome::kRefused);
  EXPECT_EQ(result.message.rfind(settings.output_folder, 0), 0u) << result.message;
}

TEST(RunMake, AStopLeavesNothingHalfMade) {
  shell::TestFolder folder;
  const MakeSettings settings = SettingsFor(folder, WriteClip(folder, "clip.mkv", test::OrdinaryClip(64, 36, 20, 0)));
  int asked = 0;
  // Stops at once, then a little later (inside another stage).
  for (int stop_at : {1, 40}) {
    asked = 0;
    const Result result = Make(settings, [&] { return ++asked > stop_at; });
    EXPECT_EQ(result.outcome, shell::RunOutcome::kCancelled) << stop_at;
    EXPECT_EQ(result.message, "中止しました");
    EXPECT_FALSE(fs::exists(folder.path() / "out/movie")) << stop_at;
    EXPECT_FALSE(fs::exists(folder.path() / "out/screens")) << stop_at;
    ExpectNoWorkFolder(folder);
  }
}

TEST(RunMake, TheVideoMayNotLieInAFolderTheRunReplaces) {
  shell::TestFolder folder;
  fs::create_directories(folder.path() / "out/movie");
  MakeSettings settings = SettingsFor(folder, WriteClip(folder, "out/movie/clip.mkv", test::OrdinaryClip(32, 18, 3, 0)));
  const Result result = Make(settings);
  EXPECT_EQ(result.outcome, shell::RunOutcome::kRefused);
  EXPECT_NE(result.message.find("replaces"), std::string::npos) << result.message;
  EXPECT_TRUE(fs::exists(folder.path() / "out/movie/clip.mkv"));
}

}  // namespace
}  // namespace reelmake
