/*
 * Checks the command line in two layers. The tests of ParseCommandLine and BatchFolders pass in
 * argument lists and compare the settings, folder names or usage error that come back, without
 * running the program. The tests of RunCommandLine go through shell::RunCapturing, which hands
 * back the exit status, the output and the error output; the last three of them also look in a
 * temporary folder for what was or was not made. Many tests loop over a table whose rows hold the
 * arguments and the expected result, so a new option value usually needs just another row.
 */
#include "reelmake/reelmake_cli.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "picbake/scene_judgement.h"
#include "reelmake/clip_time.h"
#include "reelmake/test_clips.h"
#include "shell/console_port.h"
#include "shell/path_text.h"
#include "shell/program_files.h"
#include "shell/test_folder.h"
#include "shell/test_command_line.h"

namespace reelmake {
namespace {

// The options mix the two spellings of a value, --start 1:30 and --fit=cover, and both must work.
// Each value differs from the default checked in the next test, otherwise an option that was
// dropped would go unnoticed.
TEST(ParseCommandLine, EveryOptionReachesItsSetting) {
  const ParsedCommandLine parsed =
      ParseCommandLine({"--output-dir", "out", "--fit=cover", "--start", "1:30", "--duration=10.5", "--level", "7",
                        "--colour", "C", "--scene", "inf", "--intermediate", "off", "--keep-pictures", "clip.mp4"});
  // ASSERT leaves the test on a usage error, since the settings are worth comparing only when
  // usage_error is empty.
  ASSERT_EQ(parsed.usage_error, "");
  const MakeSettings& s = parsed.settings;
  EXPECT_EQ(s.video, "clip.mp4");
  EXPECT_EQ(s.output_folder, "out");
  EXPECT_EQ(s.fit, Fit::kCover);
  // Times are held in microseconds: 1:30 is 60 + 30 = 90 seconds, and the 10.5 seconds on the next
  // line are 10,500,000.
  EXPECT_EQ(s.start, 90 * kMicrosecondsPerSecond);
  EXPECT_EQ(s.duration, 10500000);
  EXPECT_EQ(s.level, 7);
  EXPECT_EQ(s.colour_mode, picbake::ColourMode::kRootCounts);
  EXPECT_EQ(s.scene_limit, picbake::kSceneUnlimited);
  EXPECT_FALSE(s.intermediate);
  EXPECT_TRUE(s.keep_pictures);
}

TEST(ParseCommandLine, DefaultsAreThoseOfTheOtherPrograms) {
  // The -- ends the options, so -clip.mp4 is taken as the video and not as an unknown option.
  const ParsedCommandLine parsed = ParseCommandLine({"--", "-clip.mp4"});
  ASSERT_EQ(parsed.usage_error, "");
  const MakeSettings& s = parsed.settings;
  EXPECT_EQ(s.video, "-clip.mp4");
  EXPECT_EQ(s.output_folder, ".");
  EXPECT_EQ(s.fit, Fit::kContain);
  EXPECT_EQ(s.start, 0);
  // -1 stands for a duration that was not given, so it must not be used as a length.
  EXPECT_EQ(s.duration, -1);
  EXPECT_EQ(s.level, 3);
  EXPECT_EQ(s.colour_mode, picbake::ColourMode::kPlainCounts);
  EXPECT_EQ(s.scene_limit, 1);
  EXPECT_TRUE(s.intermediate);
  EXPECT_FALSE(s.keep_pictures);
}

// The word off is held as a rate of 0, while leaving --rate out gives 15, so the two must not be
// confused. The row with 1 covers the lowest rate; 31, just past the highest, is among the usage
// errors below.
TEST(ParseCommandLine, RatePlaceAndPreviews) {
  struct Case {
    std::vector<std::string> arguments;
    int rate;
    Place place;
    bool previews;
  } cases[] = {
      {{"a.mp4"}, 15, Place::kCentre, false},
      {{"--rate", "off", "a.mp4"}, 0, Place::kCentre, false},
      {{"--rate=24", "--place", "right", "--keep-previews", "a.mp4"}, 24, Place::kRight, true},
      {{"--rate", "1", "a.mp4"}, 1, Place::kCentre, false},
  };
  // The first argument labels a row in a failure message, and front() needs each row to hold at
  // least one.
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    ASSERT_EQ(parsed.usage_error, "") << c.arguments.front();
    EXPECT_EQ(parsed.settings.rate, c.rate) << c.arguments.front();
    EXPECT_EQ(parsed.settings.place, c.place) << c.arguments.front();
    EXPECT_EQ(parsed.settings.keep_previews, c.previews) << c.arguments.front();
  }
}

// Track 0 means that --audio was not given, since the option itself accepts 1 to 99. The gain
// stays 0 in the peak and keep rows. PEAK shows that the word is matched in capitals too, and +60
// that a plus sign and the upper limit are accepted.
TEST(ParseCommandLine, SoundTrackAndVolume) {
  struct Case {
    std::vector<std::string> arguments;
    int track;
    Volume volume;
    double db;
  } cases[] = {
      {{"a.mp4"}, 0, Volume::kPeak, 0},
      {{"--audio", "2", "a.mp4"}, 2, Volume::kPeak, 0},
      {{"--audio=99", "--volume", "keep", "a.mp4"}, 99, Volume::kKeep, 0},
      {{"--volume", "PEAK", "a.mp4"}, 0, Volume::kPeak, 0},
      {{"--volume=-6", "a.mp4"}, 0, Volume::kGain, -6},
      {{"--volume", "3.5", "a.mp4"}, 0, Volume::kGain, 3.5},
      {{"--volume", "+60", "a.mp4"}, 0, Volume::kGain, 60},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    ASSERT_EQ(parsed.usage_error, "") << c.arguments.front();
    EXPECT_EQ(parsed.settings.audio_track, c.track) << c.arguments.front();
    EXPECT_EQ(parsed.settings.volume, c.volume) << c.arguments.front();
    // The gains -6, 3.5 and 60 are exact in binary, so comparing the doubles for equality holds
    // here.
    EXPECT_EQ(parsed.settings.volume_db, c.db) << c.arguments.front();
  }
}

// A batch: every clip in its own folder named after it, a clash numbered.
TEST(BatchFolders, NameEachClipsFolderAfterIt) {
  // Three clips are called A once folder and extension are gone, so a/A.mp4 gets A, b/A.mov gets
  // A-2 and c/A.mp4 gets A-3. B keeps its plain name although it stands between them, and noext is
  // used whole.
  const ParsedCommandLine parsed = ParseCommandLine({"-o", "OUT", "a/A.mp4", "B.mkv", "b/A.mov", "c/A.mp4", "noext"});
  ASSERT_EQ(parsed.usage_error, "");
  EXPECT_EQ(parsed.videos.size(), 5u);
  // Parsing leaves the output folder as typed; the folder of each clip is worked out separately by
  // BatchFolders.
  EXPECT_EQ(parsed.settings.output_folder, "OUT");
  // The system's separator between the folder and the name.
  const auto in_out = [](const std::string& name) { return shell::Utf8FromPath(std::filesystem::path("OUT") / name); };
  EXPECT_EQ(BatchFolders("OUT", parsed.videos),
            (std::vector<std::string>{in_out("A"), in_out("B"), in_out("A-2"), in_out("A-3"), in_out("noext")}));
  // Japanese names stay as they were typed (on Windows too, where a plain
  // string would be read in the ANSI code page).
  EXPECT_EQ(BatchFolders("出力", {"動画/クリップ.mp4", "クリップ.mkv"}),
            (std::vector<std::string>{shell::Utf8FromPath(shell::PathFromUtf8("出力") / shell::PathFromUtf8("クリップ")),
                                      shell::Utf8FromPath(shell::PathFromUtf8("出力") / shell::PathFromUtf8("クリップ-2"))}));
}

// A size takes the place of a fit: fit becomes kForced and the two numbers are kept beside it. The
// width 184 is 46 * 4, as a width must be a multiple of 4, while 138 is not one and shows that a
// height need not be.
TEST(ParseCommandLine, SizeForcesThePictureSize) {
  const ParsedCommandLine parsed = ParseCommandLine({"--size", "184x138", "clip.mp4"});
  ASSERT_EQ(parsed.usage_error, "");
  EXPECT_EQ(parsed.settings.fit, Fit::kForced);
  EXPECT_EQ(parsed.settings.forced_width, 184);
  EXPECT_EQ(parsed.settings.forced_height, 138);
}

// A row gives a piece of the message, so the wording around it may change. Several values sit just
// outside a limit: 31 for the rate, 61 for the gain, 0 and 11 for the level. The width 250 fails
// because it lies between 62 * 4 = 248 and 63 * 4 = 252.
TEST(ParseCommandLine, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> arguments;
    const char* says;
  } cases[] = {
      {{}, "no video file"},
      {{"--rate", "31", "a.mp4"}, "1 to 30 or off"},
      {{"--rate", "fast", "a.mp4"}, "1 to 30 or off"},
      {{"--place", "left", "a.mp4"}, "centre or right"},
      {{"--audio", "0", "a.mp4"}, "--audio takes a whole number from 1 to 99, not '0'"},
      {{"--audio", "first", "a.mp4"}, "--audio takes a whole number from 1 to 99"},
      {{"--volume", "loud", "a.mp4"}, "--volume takes peak, keep or a gain from -60 to +60 dB (e.g. -6, 3.5), not 'loud'"},
      {{"--volume", "61", "a.mp4"}, "not '61'"},
      {{"--volume", "-6 dB", "--volume", "keep", "a.mp4"}, "given twice"},
      {{"--speed", "2", "a.mp4"}, "unknown option --speed"},
      {{"--level"}, "--level needs a value"},
      {{"--level=", "a.mp4"}, "--level needs a value"},
      {{"--level", "11", "a.mp4"}, "1 to 10"},
      {{"--level", "0", "a.mp4"}, "1 to 10"},
      {{"--colour", "E", "a.mp4"}, "A, B, C or D"},
      {{"--scene", "3", "a.mp4"}, "0, 1, 2 or inf"},
      {{"--intermediate", "yes", "a.mp4"}, "on or off"},
      {{"--fit", "fill", "a.mp4"}, "contain, cover or stretch"},
      {{"--size", "250x100", "a.mp4"}, "multiple of 4"},
      {{"--size", "256x144", "--fit", "cover", "a.mp4"}, "not both"},
      {{"--start", "1:75", "a.mp4"}, "--start"},
      {{"--duration", "soon", "a.mp4"}, "--duration"},
      {{"--start", "1", "--start", "2", "a.mp4"}, "given twice"},
      {{"--keep-pictures=yes", "a.mp4"}, "takes no value"},
  };
  // The expected pieces are English, so the messages must be too. The object has a name so that it
  // lives until the test ends, not just to the end of its own statement.
  const shell::EnglishMessagesForTest english;
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    // Arguments that are wrongly accepted leave usage_error empty, where find gives npos, so they
    // fail here as well. The first row has no arguments, and front() must not be called on it.
    EXPECT_NE(parsed.usage_error.find(c.says), std::string::npos)
        << (c.arguments.empty() ? "(none)" : c.arguments.front()) << ": " << parsed.usage_error;
  }
}

// -h, -V and usage errors read and answered as the other programs do, in
// the user's language.
TEST(RunCommandLine, HelpVersionAndUsageErrors) {
  using enum shell::MessageLanguage;
  shell::ExpectHelpInBothLanguages(
      RunCommandLine, kProgramName,
      "使い方: reelmake [--output-dir DIR] [--size WxH | --fit contain|cover|stretch]",
      "usage: reelmake [--output-dir DIR] [--size WxH | --fit contain|cover|stretch]");
  // The number is taken from shell::ProjectVersion, so a new version needs no change here.
  const std::string version = "reelmake " + std::string(shell::ProjectVersion()) + "\n";
  const std::string usage = "使い方: reelmake [--output-dir DIR] [--size WxH | --fit contain|cover|stretch]\n";
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string first_line, err;
    shell::MessageLanguage language = kEnglish;
  };
  // Help and version win over the other arguments: --help after an option and --version after a
  // video both end with success. Rows that name no language run in English.
  const Case cases[] = {
      {{"-h"}, shell::kExitSuccess, usage, "", kJapanese},
      {{"--keep-pictures", "--help"}, shell::kExitSuccess, usage, "", kJapanese},
      {{"-V"}, shell::kExitSuccess, version, ""},
      {{"clip.mp4", "--version"}, shell::kExitSuccess, version, ""},
      {{"--level", "11", "clip.mp4"}, shell::kExitUsage, "",
       "reelmake: --level takes a whole number from 1 to 10, not '11' (see 'reelmake --help')\n"},
      {{"--keep-pictures=yes", "clip.mp4"}, shell::kExitUsage, "",
       "reelmake: --keep-pictures takes no value (see 'reelmake --help')\n"},
      {{"--keep-pictures=yes", "clip.mp4"}, shell::kExitUsage, "",
       "reelmake: --keep-pictures に値は付けられません（'reelmake --help' を参照して下さい）\n", kJapanese},
      {{"--volume", "+90", "clip.mp4"}, shell::kExitUsage, "",
       "reelmake: --volume には peak、keep または -60〜+60 の dB の数を指定して下さい（例 -6、3.5; '+90' は不可）"
       "（'reelmake --help' を参照して下さい）\n",
       kJapanese},
      {{"--start", "soon", "clip.mp4"}, shell::kExitUsage, "",
       "reelmake: --start takes a time, SECONDS, M:SS or H:MM:SS (e.g. 90, 1:30, 0:01:30.5), not 'soon' (see "
       "'reelmake --help')\n"},
      {{"--size", "250x100", "clip.mp4"}, shell::kExitUsage, "",
       "reelmake: --size には 幅x高さ を指定して下さい: 横幅は 4 の倍数で 16〜256、縦幅は 16〜212（例 256x144; '250x100' "
       "は不可）（'reelmake --help' を参照して下さい）\n",
       kJapanese},
  };
  for (const Case& c : cases) {
    // Two rows have the same arguments and differ only in language, so the trace tells which one
    // failed.
    SCOPED_TRACE(shell::LanguageName(c.language));
    const shell::FinishedRun run = shell::RunCapturing(RunCommandLine, kProgramName, c.arguments, c.language);
    EXPECT_EQ(run.status, c.status) << c.arguments.back();
    // Help prints more than its first line, so only the part up to the first newline is compared.
    // With empty output find gives npos, and npos + 1 wraps to 0, so the piece is empty and
    // matches the usage error rows.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), c.first_line) << c.arguments.back();
    EXPECT_EQ(run.err, c.err);
  }
}

// A video path that cannot be looked at is named with the reason, as the
// other programs name their inputs, and nothing is made.
TEST(RunCommandLine, AVideoThatCannotBeLookedAtIsNamedWithTheReason) {
#ifdef _WIN32
  // The skip returns from the test, but the rest is still compiled on Windows, so the call of
  // geteuid below needs its own #ifdef.
  GTEST_SKIP() << "a symbolic link loop (Wine makes no symbolic links) and POSIX permission bits";
#endif
  namespace fs = std::filesystem;
  shell::TestFolder folder;
  // A relative link target is resolved from the link's own folder, so this link points at itself.
  fs::create_symlink("loop.mp4", folder.path() / "loop.mp4");
  fs::create_directory(folder.path() / "locked");
  // The clip has to be written before the permissions go, since afterwards nothing can be created
  // in the folder.
  folder.Write("locked/clip.mp4", {1, 2, 3});
  fs::permissions(folder.path() / "locked", fs::perms::none);
  fs::create_directory(folder.path() / "clip.mp4");
  struct Case {
    std::string video, err;
    bool needs_permissions = false;
  };
  // That is 300 + 4 = 304 characters, more than the 255 that common file systems allow in one
  // name.
  const std::string long_name = std::string(300, 'n') + ".mp4";
  const Case cases[] = {
      {folder / "loop.mp4",
       "reelmake: " + (folder / "loop.mp4") + ": ファイルをオープンできません (too many levels of symbolic links)\n"},
      {folder / long_name, "reelmake: " + (folder / long_name) + ": ファイルをオープンできません (file name too long)\n"},
      {folder / "locked/clip.mp4",
       "reelmake: " + (folder / "locked/clip.mp4") + ": ファイルをオープンできません (permission denied)\n", true},
      {folder / "clip.mp4", "reelmake: " + (folder / "clip.mp4") + ": ファイルをオープンできません (it is a folder)\n"},
      {folder / "missing.mp4", "reelmake: " + (folder / "missing.mp4") + ": ファイルが見つかりません (no such file)\n"},
  };
  for (const Case& c : cases) {
#ifdef _WIN32
    if (c.needs_permissions) continue;  // no POSIX permission bits
#else
    if (c.needs_permissions && geteuid() == 0) continue;  // the superuser enters any folder
#endif
    const shell::FinishedRun run =
        shell::RunCapturing(RunCommandLine, kProgramName, {"--output-dir", folder / "out", c.video});
    EXPECT_EQ(run.status, 1) << c.video;
    EXPECT_EQ(run.err, c.err);
    // The video has to be looked at before the output folder is created. The rows share that
    // folder, so one that made it would also fail the rows after it.
    EXPECT_FALSE(fs::exists(folder.path() / "out")) << c.video;
  }
  // Without its permissions the locked folder could not be emptied and deleted by an ordinary
  // user. The checks in the loop are EXPECT, which does not leave the test, so this line is
  // reached even when a row fails.
  fs::permissions(folder.path() / "locked", fs::perms::owner_all);
}

// A sound track the clip does not have, and a still without its length: one
// line saying so, exit status 1, nothing made.
TEST(RunCommandLine, AMissingTrackOrAStillWithoutLengthIsOneLine) {
  namespace fs = std::filesystem;
  shell::TestFolder folder;
  // A message from the writer stops the test, as the first row would otherwise fail for want of
  // its clip.
  ASSERT_EQ(samplegen::WriteVideoClip(folder / "two.mkv", test::TwoTrackClip(15, 500, "pcm_s16le")), "");
  // A BMP picture of 16 x 16 (the image reader knows it by its content).
  std::vector<uint8_t> bmp(54 + 16 * 16 * 3, 0x40);
  // The vector has 54 bytes in front of 16 * 16 * 3 = 768 bytes of pixels. A row of 16 pixels
  // takes 48 bytes, a multiple of 4, so the BMP format asks for no padding.
  const uint8_t header[] = {'B', 'M', 0x36, 0x03, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 1, 0, 24, 0};
  std::copy(std::begin(header), std::end(header), bmp.begin());
  // The array covers 30 of the 54 header bytes. The other 24 still hold the filling value 0x40 and
  // must become 0, or the header would name a compression that does not exist.
  std::fill(bmp.begin() + 30, bmp.begin() + 54, 0);
  folder.Write("still.mp4", bmp);
  // Track 9 lies within the 1 to 99 that the parser accepts, so it fails only against the 2 tracks
  // of the clip. That makes it a problem with the video, status 1, and not a usage error, status
  // 2.
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"--audio", "9", folder / "two.mkv"},
       "reelmake: " + (folder / "two.mkv") + ": 音声トラック 9 がありません: 音声トラックは 2 本です（--audio 1〜2）\n"},
      {{folder / "still.mp4"}, "reelmake: " + (folder / "still.mp4") + ": 静止画です: --duration を指定して下さい（例 --duration 5）\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--output-dir", folder / "out"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const shell::FinishedRun run = shell::RunCapturing(RunCommandLine, kProgramName, arguments);
    EXPECT_EQ(run.status, 1) << c.arguments.back();
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(folder.path() / "out")) << c.arguments.back();
  }
}

// A batch makes every clip it can, each into its own folder, says one line
// for each and fails when any failed.
TEST(RunCommandLine, ABatchMakesEachClipAndFailsWhenOneFails) {
  namespace fs = std::filesystem;
  shell::TestFolder folder;
  fs::create_directories(folder.path() / "one");
  fs::create_directories(folder.path() / "two");
  // Both good clips are called clip.mkv, so the second one has to go to clip-2.
  ASSERT_EQ(samplegen::WriteVideoClip(folder / "one/clip.mkv", test::OrdinaryClip(32, 18, 6, 200)), "");
  ASSERT_EQ(samplegen::WriteVideoClip(folder / "two/clip.mkv", test::OrdinaryClip(32, 18, 6, 0)), "");
  // This file exists and can be read, so it fails for its content and not for its path.
  folder.Write("broken.mp4", std::vector<uint8_t>(300, 'x'));
  // The broken file stands between the good ones, so the last clip shows that the batch goes on
  // after a failure.
  const shell::FinishedRun run = shell::RunCapturing(
      RunCommandLine, kProgramName,
      {"--rate", "off", "-o", folder / "out", folder / "one/clip.mkv", folder / "broken.mp4", folder / "two/clip.mkv"},
      shell::MessageLanguage::kEnglish);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.out.find("reelmake: " + (folder / "one/clip.mkv") + ": made in " + (folder / "out/clip") + " (picture "),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(": made in " + (folder / "out/clip-2") + " ("), std::string::npos) << run.out;
  // A search from position 0 backwards can match only at the very start, so this asks whether the
  // error output begins with the line for broken.mp4. The summary checked next comes later in the
  // same output.
  EXPECT_EQ(run.err.rfind("reelmake: " + (folder / "broken.mp4") + ": not a video file", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("2 of 3 clips made, 1 failed"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(folder.path() / "out/clip/movie/mov00.BIN"));
  EXPECT_TRUE(fs::exists(folder.path() / "out/clip-2/movie/mov00.BIN"));
  // A clip that fails must leave no folder behind.
  EXPECT_FALSE(fs::exists(folder.path() / "out/broken"));
}

}  // namespace
}  // namespace reelmake
