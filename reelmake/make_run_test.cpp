#include "reelmake/make_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "reelmake/clip_time.h"
#include "reelmake/mono_wave.h"
#include "reelmake/test_clips.h"
#include "reelplay/movie_files.h"
#include "reelplay/movie_playback.h"
#include "reelplay/movie_report.h"
#include "reelplay/play_run.h"
#include "reelplay/png_file.h"
#include "shell/fake_port.h"
#include "shell/test_folder.h"
#include "shell/test_language.h"
#include "shell/text.h"
#include "shell/stop_signals.h"
#include "shell/whole_file.h"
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
  settings.rate = 0;  // the largest picture, no size search (its own tests below)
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
                           "movie/sound.wav", "screens/0000.S05", "screens/0023.S05"}) {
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

// screens/ holds the S05 images alone unless the previews are asked for;
// nothing else is left beside them either way.
TEST(RunMake, PicbakesPreviewsAreKeptOnlyWhenAskedFor) {
  shell::TestFolder folder;
  MakeSettings settings = SettingsFor(folder, WriteClip(folder, "clip.mkv", test::OrdinaryClip(32, 18, 5, 0)));
  for (bool keep : {false, true}) {
    settings.keep_previews = keep;
    const Result result = Make(settings);
    ASSERT_EQ(result.outcome, shell::RunOutcome::kSucceeded) << result.message;
    std::vector<std::string> expected, found;
    for (int n = 0; n < 5; ++n) expected.push_back(shell::FrameNumberText(n) + ".S05");
    for (int n = 0; keep && n < 5; ++n) expected.push_back("TES_" + shell::FrameNumberText(n) + ".bmp");
    for (const auto& entry : fs::directory_iterator(folder.path() / "out/screens")) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected) << (keep ? "kept" : "not kept");
    ExpectNoWorkFolder(folder);
  }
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
  std::atomic<int> asked = 0;  // the runs' threads ask too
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
  const shell::EnglishMessagesForTest english;
  shell::TestFolder folder;
  fs::create_directories(folder.path() / "out/movie");
  MakeSettings settings = SettingsFor(folder, WriteClip(folder, "out/movie/clip.mkv", test::OrdinaryClip(32, 18, 3, 0)));
  const Result result = Make(settings);
  EXPECT_EQ(result.outcome, shell::RunOutcome::kRefused);
  EXPECT_NE(result.message.find("replaces"), std::string::npos) << result.message;
  EXPECT_TRUE(fs::exists(folder.path() / "out/movie/clip.mkv"));
}

// A part too short for its first picture to be drawn: the run says so and
// what to do, instead of what the empty movie made a later stage say.
TEST(RunMake, APartTooShortForAnyFrameSaysWhy) {
  const shell::EnglishMessagesForTest english;
  shell::TestFolder folder;
  samplegen::VideoClipPlan detailed = test::OrdinaryClip(256, 208, 2, 0);
  detailed.draw = test::SamplePictures;
  MakeSettings settings = SettingsFor(folder, WriteClip(folder, "short.mp4", detailed));
  settings.fit = Fit::kForced;
  settings.forced_width = 256;
  settings.forced_height = 208;
  const Result result = Make(settings);
  EXPECT_EQ(result.outcome, shell::RunOutcome::kFailed);
  EXPECT_EQ(result.message.rfind(settings.video + ": no frame could be kept: the first picture needs ", 0), 0u)
      << result.message;
  EXPECT_NE(result.message.find("the part gives 2 pictures, 4 ticks in all"), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("--duration"), std::string::npos) << result.message;
  EXPECT_FALSE(fs::exists(folder.path() / "out/movie"));
  ExpectNoWorkFolder(folder);
}

// The result folder is one unit: pictures/ of an earlier run that kept
// them goes when a new run does not keep its own.
TEST(RunMake, AnEarlierRunsPicturesGoWithTheRestOfItsResult) {
  shell::TestFolder folder;
  MakeSettings settings = SettingsFor(folder, WriteClip(folder, "clip.mkv", test::OrdinaryClip(32, 18, 4, 0)));
  settings.keep_pictures = true;
  ASSERT_EQ(Make(settings).outcome, shell::RunOutcome::kSucceeded);
  ASSERT_TRUE(fs::exists(folder.path() / "out/pictures/frame0003.bmp"));
  settings.keep_pictures = false;
  ASSERT_EQ(Make(settings).outcome, shell::RunOutcome::kSucceeded);
  EXPECT_FALSE(fs::exists(folder.path() / "out/pictures"));
  EXPECT_TRUE(fs::exists(folder.path() / "out/screens/0003.S05"));
  ExpectNoWorkFolder(folder);
}

// A write that fails in any stage is named where the file would have been
// put (not inside the work folder, which is gone by then), with its reason.
std::string failing_name;
shell::FileOutcome FailTheNamedWrite(std::string_view temporary) {
  return temporary.find(failing_name) != std::string_view::npos ? shell::FileOutcome::kWriteError : shell::FileOutcome::kNone;
}

TEST(RunMake, AFailedWriteIsNamedInItsFinalPlace) {
  shell::TestFolder folder;
  const MakeSettings settings = SettingsFor(folder, WriteClip(folder, "clip.mkv", test::OrdinaryClip(32, 18, 4, 300)));
  const std::string out = settings.output_folder;
  struct Case {
    const char* temporary_holds;  // a part of the failing temporary's name
    std::string message_starts;
  } cases[] = {
      {"frame0002", "" + out + ": 書込エラー"},  // a picture: the pictures are not kept, so the folder
      {"0001.S05", "screens (picbake): " + out + "/screens/0001.S05: 書込エラー"},
      {"mov.bin", "movie (reelpack): " + out + "/movie/mov.bin: 書込エラー"},
      {"sound.wav", out + "/movie/sound.wav: 書込エラー"},
      {"wav.bin", "sound (tonecast): " + out + "/movie/wav.bin: 書込エラー"},
      {"mov00.BIN", "pieces (bankcut): " + out + "/movie/mov00.BIN: 書込エラー"},
  };
  for (const Case& c : cases) {
    failing_name = c.temporary_holds;
    shell::SetSaveHook(FailTheNamedWrite);
    const Result result = Make(settings);
    shell::SetSaveHook(nullptr);
    EXPECT_EQ(result.outcome, shell::RunOutcome::kFailed) << c.temporary_holds;
    // The folders as the system separates them (Windows: '\\' or '/', both in one path).
    const auto separated = [](std::string path) {
#ifdef _WIN32
      std::replace(path.begin(), path.end(), '/', '\\');
#endif
      return path;
    };
    EXPECT_EQ(separated(result.message).rfind(separated(c.message_starts), 0), 0u)
        << c.temporary_holds << ": " << result.message;
    EXPECT_EQ(result.message.find(".reelmake-"), std::string::npos) << result.message;
    EXPECT_FALSE(fs::exists(folder.path() / "out/movie")) << c.temporary_holds;
    ExpectNoWorkFolder(folder);
  }
}

// A second stop request, or a SIGKILL, in the middle of a run; then a new
// run: no work folder is left either way.
TEST(RunMake, NoWorkFolderOutlivesAnAbruptEnd) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX signals raised in a forked child (the console's stop requests: shell's stop_signals_win32_test)";
#else
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this test's folder
  shell::TestFolder folder;
  const MakeSettings settings = SettingsFor(folder, WriteClip(folder, "clip.mkv", test::OrdinaryClip(64, 36, 20, 500)));
  struct Case {
    int signal_number;
    int times;
  } cases[] = {{SIGINT, 2}, {SIGTERM, 2}, {SIGKILL, 1}};
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          shell::InstallStopSignals();
          std::atomic<int> asked = 0;  // the runs' threads ask too
          Make(settings, [&] {
            if (++asked == 30) {
              for (int i = 0; i < c.times; ++i) raise(c.signal_number);
            }
            return false;
          });
          std::_Exit(3);
        },
        ::testing::KilledBySignal(c.signal_number), "");
    if (c.signal_number != SIGKILL) ExpectNoWorkFolder(folder);
    ASSERT_EQ(Make(settings).outcome, shell::RunOutcome::kSucceeded) << c.signal_number;
    ExpectNoWorkFolder(folder);
  }
#endif
}

// What a user sees of a finished movie: the share of its whole seconds that
// show `rate` frames or more (as the player's report counts them), and the
// columns of the screen the last frame covers with anything but black.
struct Seen {
  double share_at_rate = 0;
  int left = 256, right = -1;
  int kept = 0;
};
Seen Watch(const fs::path& movie_folder, int rate) {
  reelplay::MovieLocation location;
  EXPECT_EQ(reelplay::LocateMovie(movie_folder.string(), location), "");
  reelplay::MovieFiles files;
  EXPECT_EQ(reelplay::LoadMovieFiles(location, files), "");
  reelplay::PlayedMovie movie;
  Seen seen;
  std::vector<uint8_t> last(128 * 212);
  EXPECT_EQ(reelplay::PlayMovie(files, movie,
                                [&](const reelplay::KeptFrame&, const auto&, const uint8_t* page) {
                                  std::copy(page, page + last.size(), last.begin());
                                  return std::string();
                                }),
            "");
  int judged = 0, fast = 0;
  for (const reelplay::SecondOfPlay& second : reelplay::FramesShownPerSecond(movie)) {
    if (!second.Judged()) continue;
    ++judged;
    if (second.Rate() >= rate) ++fast;
  }
  seen.share_at_rate = judged > 0 ? static_cast<double>(fast) / judged : 0;
  seen.kept = static_cast<int>(movie.frames.size());
  for (int y = 0; y < 212; ++y) {
    for (int x = 0; x < 256; ++x) {
      const uint8_t byte = last[static_cast<size_t>(y * 128 + x / 2)];
      if (((x % 2 == 0) ? byte >> 4 : byte & 15) == 0) continue;
      seen.left = std::min(seen.left, x);
      seen.right = std::max(seen.right, x);
    }
  }
  return seen;
}

// The default run holds 15 frames a second by the size it picks, keeps the
// largest size for a clip that barely moves, and centres a narrow picture.
TEST(RunMake, TheSizeSearchHoldsTheRateAndCentresTheNarrowPicture) {
  struct Case {
    const char* name;
    samplegen::VideoClipPlan plan;
    bool moving;
    int widest, narrowest;  // of the picture the run may pick
  };
  samplegen::VideoClipPlan moving = test::OrdinaryClip(64, 36, 90, 0);
  moving.draw = test::SamplePictures;
  // One detailed picture held (losslessly coded, so no frame differs), in
  // light colours that no palette maps to black.
  const auto held_picture = [](int, int width, int height, std::vector<uint8_t>& rgb) {
    test::SamplePictures(0, width, height, rgb);
    for (uint8_t& v : rgb) v = static_cast<uint8_t>(96 + v / 2);
  };
  samplegen::VideoClipPlan portrait = test::GreyClip(36, 64, samplegen::EvenFrameTimes(30, 1, 60));
  portrait.draw = held_picture;
  samplegen::VideoClipPlan still = test::GreyClip(64, 48, samplegen::EvenFrameTimes(30, 1, 60));
  still.draw = held_picture;
  const Case cases[] = {
      {"moving.mp4", moving, true, 252, 64},
      {"portrait.mkv", portrait, false, 120, 116},
      {"still.mkv", still, false, 256, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell::TestFolder folder;
    MakeSettings settings = SettingsFor(folder, WriteClip(folder, c.name, c.plan));
    settings.rate = kDefaultRate;
    const Result result = Make(settings);
    ASSERT_EQ(result.outcome, shell::RunOutcome::kSucceeded) << result.message;
    const Seen seen = Watch(folder.path() / "out/movie", kDefaultRate);
    EXPECT_GE(seen.share_at_rate, 0.9) << result.summary;
    const int width = seen.right - seen.left + 1;
    EXPECT_GE(width, c.narrowest) << result.summary;
    EXPECT_LE(width, c.widest) << result.summary;
    // Centred: as much black on the left as on the right, within a byte.
    EXPECT_LE(std::abs(seen.left - (255 - seen.right)), 2) << seen.left << " " << seen.right;
    // The sizes tried are listed; a picture that does not move keeps the
    // largest size at the first try.
    const size_t line = result.summary.find("大きさの探索  毎秒15コマを9割の秒で: ");
    ASSERT_NE(line, std::string::npos) << result.summary;
    const std::string tried = result.summary.substr(line, result.summary.find('\n', line) - line);
    int sizes = 0;
    for (size_t at = tried.find("で毎秒"); at != std::string::npos; at = tried.find("で毎秒", at + 1)) ++sizes;
    if (c.moving) {
      EXPECT_GT(sizes, 1) << tried;
    } else {
      EXPECT_EQ(sizes, 1) << tried;
    }
    ExpectNoWorkFolder(folder);
  }
}

// Against the right edge when asked: the window as wide as the picture.
TEST(RunMake, APictureCanStandAgainstTheRightEdge) {
  shell::TestFolder folder;
  samplegen::VideoClipPlan portrait = test::GreyClip(36, 64, samplegen::EvenFrameTimes(30, 1, 6));
  portrait.draw = [](int, int, int, std::vector<uint8_t>& rgb) { rgb.assign(rgb.size(), 200); };
  MakeSettings settings = SettingsFor(folder, WriteClip(folder, "portrait.mkv", portrait));
  settings.place = Place::kRight;
  ASSERT_EQ(Make(settings).outcome, shell::RunOutcome::kSucceeded);
  const Seen seen = Watch(folder.path() / "out/movie", kDefaultRate);
  EXPECT_EQ(seen.right, 255);
  EXPECT_EQ(seen.left, 256 - 120);
}


// The movie's sound as the user hears it: which track wav.bin carries (its
// tone) and how loud it is, and what the summary says of it.
TEST(RunMake, TheSoundTrackTakenAndItsLevel) {
  shell::TestFolder folder;
  WriteClip(folder, "two.mkv", test::TwoTrackClip(15, 500, "pcm_s16le"));
  WriteClip(folder, "two.mp4", test::TwoTrackClip(15, 500, "aac"));
  WriteClip(folder, "quiet.mkv", test::OneToneClip(15, 500, 0.02));  // 34 dB below full scale
  const int at_minus_1_db = 114;  // of 128 in wav.bin's 8 bits
  struct Case {
    const char* video;
    int track;
    Volume volume;
    double db;
    double hz;
    int loudest_from, loudest_to;  // wav.bin's samples from 128 at most
    std::vector<std::string> says;
  } cases[] = {
      {"two.mkv", 0, Volume::kPeak, 0, test::kSecondTrackHz, at_minus_1_db - 3, at_minus_1_db + 2,
       {"sound         track 2 of 2 (pcm_s16le 2ch jpn \"Speech\", the default), mono",
        "; other tracks 1: pcm_s16le 2ch eng \"Tone\"\n", "level         +", " dB (the loudest sample to -1 dB)\n"}},
      {"two.mkv", 1, Volume::kPeak, 0, test::kFirstTrackHz, at_minus_1_db - 3, at_minus_1_db + 2,
       {"sound         track 1 of 2 (pcm_s16le 2ch eng \"Tone\"), mono",
        "; other tracks 2: pcm_s16le 2ch jpn \"Speech\", the default\n"}},
      {"two.mkv", 2, Volume::kPeak, 0, test::kSecondTrackHz, at_minus_1_db - 3, at_minus_1_db + 2, {"track 2 of 2"}},
      {"two.mp4", 0, Volume::kPeak, 0, test::kSecondTrackHz, at_minus_1_db - 3, at_minus_1_db + 2,
       {"sound         track 2 of 2 (aac 2ch jpn"}},
      {"quiet.mkv", 0, Volume::kPeak, 0, 500, at_minus_1_db - 3, at_minus_1_db + 2,
       {"sound         track 1 of 1 (pcm_s16le 2ch), mono", " dB (the loudest sample to -1 dB)\n"}},
      {"quiet.mkv", 0, Volume::kKeep, 0, 0, 1, 4, {"level         +0.0 dB (as in the clip)\n"}},
      {"quiet.mkv", 0, Volume::kGain, 20, 500, 23, 29, {"level         +20.0 dB (as --volume asks)\n"}},
      {"quiet.mkv", 0, Volume::kGain, 40, 500, 127, 128,
       {"level         +40.0 dB (as --volume asks); ", " samples clipped beyond 16 bits: give a lower --volume\n"}},
  };
  const shell::EnglishMessagesForTest english;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.video) + " track " + std::to_string(c.track) + " " + std::to_string(c.db) + " dB");
    MakeSettings settings = SettingsFor(folder, c.video);
    settings.fit = Fit::kForced;
    settings.forced_width = 64;
    settings.forced_height = 36;
    settings.audio_track = c.track;
    settings.volume = c.volume;
    settings.volume_db = c.db;
    const Result result = Make(settings);
    ASSERT_EQ(result.outcome, shell::RunOutcome::kSucceeded) << result.message;
    const std::vector<uint8_t> sound = folder.Read("out/movie/wav.bin");
    ASSERT_EQ(sound.size(), static_cast<size_t>(SoundSamplesFor(15)));
    // The first and last tenths aside (the resampler's edges, the end of the track).
    const std::vector<uint8_t> middle(sound.begin() + static_cast<long>(sound.size() / 10),
                                      sound.end() - static_cast<long>(sound.size() / 10));
    const int loudest = test::LoudestSample(middle, 128);
    EXPECT_GE(loudest, c.loudest_from);
    EXPECT_LE(loudest, c.loudest_to);
    if (c.hz > 0) {
      EXPECT_NEAR(test::ToneHz(middle, 128, kSoundRate), c.hz, c.hz * 0.05);
    }
    for (const std::string& text : c.says) EXPECT_NE(result.summary.find(text), std::string::npos) << text << "\n" << result.summary;
  }
}

TEST(RunMake, ATrackTheFileDoesNotHaveOrAStillWithoutItsLengthIsRefusedBeforeAnyWork) {
  shell::TestFolder folder;
  WriteClip(folder, "two.mkv", test::TwoTrackClip(15, 500, "pcm_s16le"));
  std::vector<uint8_t> rgb(48 * 32 * 3, 90), png;
  if (!reelplay::EncodeRgbPng(48, 32, rgb, png).empty()) GTEST_SKIP() << "this build has no PNG writer";
  folder.Write("photo.png", png);
  struct Case {
    const char* video;
    int track;
    std::string message;
  } cases[] = {
      {"two.mkv", 9, ": 音声トラック 9 がありません: 音声トラックは 2 本です（--audio 1〜2）"},
      {"photo.png", 0, ": 静止画です: --duration を指定して下さい（例 --duration 5）"},
      {"photo.png", 1, ": 静止画です: --duration を指定して下さい（例 --duration 5）"},
  };
  for (const Case& c : cases) {
    MakeSettings settings = SettingsFor(folder, c.video);
    settings.audio_track = c.track;
    const Result result = Make(settings);
    EXPECT_EQ(result.outcome, shell::RunOutcome::kRefused);
    EXPECT_EQ(result.message, (folder / c.video) + c.message);
    EXPECT_FALSE(fs::exists(folder.path() / "out")) << c.video;
  }
}

TEST(RunMake, AStillIsShownForItsDuration) {
  shell::TestFolder folder;
  constexpr int kWidth = 64, kHeight = 48;
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = rgb.data() + 3 * (static_cast<size_t>(y) * kWidth + x);
      p[0] = static_cast<uint8_t>(4 * x);
      p[1] = static_cast<uint8_t>(5 * y);
      p[2] = 120;
    }
  }
  std::vector<uint8_t> png;
  if (!reelplay::EncodeRgbPng(kWidth, kHeight, rgb, png).empty()) GTEST_SKIP() << "this build has no PNG writer";
  folder.Write("photo.png", png);
  MakeSettings settings = SettingsFor(folder, "photo.png");
  settings.duration = 2 * kMicrosecondsPerSecond;
  const shell::EnglishMessagesForTest english;
  const Result result = Make(settings);
  ASSERT_EQ(result.outcome, shell::RunOutcome::kSucceeded) << result.message;
  EXPECT_TRUE(fs::exists(folder.path() / "out/screens/0059.S05"));
  EXPECT_FALSE(fs::exists(folder.path() / "out/screens/0060.S05"));
  const std::vector<uint8_t> sound = folder.Read("out/movie/wav.bin");
  EXPECT_EQ(sound.size(), static_cast<size_t>(SoundSamplesFor(60)));
  EXPECT_EQ(test::LoudestSample(sound, 128), 0);
  EXPECT_NE(result.summary.find("pictures      60 at 30 a second"), std::string::npos) << result.summary;
  EXPECT_NE(result.summary.find("the clip has no sound"), std::string::npos) << result.summary;
  // The movie plays back, every kept frame its screen.
  shell::FakePort port;
  shell::Tool tool("reelplay", shell::kSmallProgramWorkSlots, port);
  reelplay::PlaySettings play;
  play.movie = (folder.path() / "out/movie").string();
  play.check_series = (folder.path() / "out/screens/0000.S05").string();
  std::string report;
  EXPECT_EQ(reelplay::RunPlay(play, tool, report), shell::RunOutcome::kSucceeded) << port.LastText() << report;
}
}  // namespace
}  // namespace reelmake
