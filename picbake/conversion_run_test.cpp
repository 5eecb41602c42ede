#include "picbake/conversion_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>

#include "picbake/reference/plain_conversion.h"
#include "picbake/test_frames.h"
#include "shell/fake_port.h"
#include "shell/output_guard.h"
#include "shell/test_folder.h"
#include "shell/text.h"
#include "shell/whole_file.h"

namespace picbake {
namespace {

using shell::MessageIcon;
using shell::RunOutcome;
using testing::Bytes;

// A small series clip0000.bmp … in a test folder; frame n is distinct.
Bytes SeriesFrame(int n, int w = 8, int h = 4) {
  return testing::Bitmap(w, h, [n](int x, int y) {
    return samplegen::Rgb{static_cast<uint8_t>(20 * x + 5 * n), static_cast<uint8_t>(40 * y + 3 * n),
                          static_cast<uint8_t>(200 - 9 * n)};
  });
}

struct Series {
  shell::TestFolder folder;
  explicit Series(int count, int first = 0) {
    for (int n = first; n < first + count; ++n) Write(n, SeriesFrame(n));
    std::filesystem::create_directory(folder.path() / "out");
  }
  void Write(int n, const Bytes& bytes) const { folder.Write("clip" + shell::FrameNumberText(n) + ".bmp", bytes); }
  ConversionSettings Settings(int start, int end) const {
    ConversionSettings settings;
    settings.source_name = folder / "clip0000.bmp";
    settings.start = start;
    settings.end = end;
    settings.output_folder = (folder.path() / "out").string();
    return settings;
  }
  std::vector<std::string> Outputs() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "out")) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  Bytes Output(const std::string& name) const { return folder.Read("out/" + name); }
};

std::vector<std::string> OutputNames(std::initializer_list<int> numbers) {
  std::vector<std::string> names;
  for (int n : numbers) names.push_back(shell::FrameNumberText(n) + ".S05");
  for (int n : numbers) names.push_back("TES_" + shell::FrameNumberText(n) + ".bmp");
  std::sort(names.begin(), names.end());
  return names;
}

TEST(RunConversion, ChecksTheSettingsInOrder) {
  struct Case {
    const char* what;
    std::string name;
    int32_t start, end, offset;
    std::string_view message;
  };
  const Case cases[] = {
      {"end 10000", "clip0000.png", 0, 10000, 0, kBadFrameRange},
      {"start 8 > end 7", "clip0000.bmp", 8, 7, 0, kBadFrameRange},
      {"start -1", "clip0000.bmp", -1, 3, 0, kBadFrameRange},
      {"offset 7999 with two frames", "clip0000.png", 0, 1, 7999, kOffsetOutOfRange},
      {"offset -1", "clip0000.bmp", 0, 1, -1, kOffsetOutOfRange},
      {"offset + end - start 8000", "clip0000.bmp", 9000, 9999, 7001, kOffsetOutOfRange},
      {"not .bmp", "a.bm", 0, 0, 0, kNotBmpFile},
      {".bmp behind blanks is still .bmp", "clip0000.png    ", 0, 0, 0, kNotBmpFile},
      {"a.bmp is too short", "a.bmp", 0, 0, 0, kBadFileName},
      {"seven characters", "ab0.BMP", 0, 0, 0, kBadFileName},
      {"blanks count toward the length", ".bmp    ", 0, 0, 0, ""},
      {"capitals", "clip0000.BMP", 0, 0, 0, ""},
      {"characters, not bytes, are counted", "ｃ00.bmp", 0, 0, 0, kBadFileName},
      {"eight characters, two of them three bytes long", "ｃｌ00.bmp", 0, 0, 0, ""},
      {"offset 7999 with one frame", "clip0000.bmp", 5, 5, 7999, ""},
  };
  for (const Case& c : cases) {
    ConversionSettings settings;
    settings.source_name = c.name;
    settings.start = c.start;
    settings.end = c.end;
    settings.offset = c.offset;
    EXPECT_EQ(CheckConversionSettings(settings), c.message) << c.what;
    if (c.message.empty()) continue;
    shell::FakePort port;
    shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
    EXPECT_EQ(RunConversion(settings, tool), RunOutcome::kRefused) << c.what;
    ASSERT_EQ(port.messages.size(), 1u) << c.what;
    EXPECT_EQ(port.messages[0].text, c.message) << c.what;
    EXPECT_EQ(port.messages[0].icon, MessageIcon::kWarning) << c.what;
    EXPECT_EQ(port.windows_opened, 0) << c.what;
  }
}

TEST(RunConversion, ConvertsTheRangeUnderItsOutputNumbers) {
  const Series series(8);
  ConversionSettings settings = series.Settings(5, 7);
  shell::FakePort port;
  port.step_ms = 101;  // every checkpoint acts
  shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
  EXPECT_EQ(RunConversion(settings, tool), RunOutcome::kSucceeded);
  EXPECT_EQ(series.Outputs(), OutputNames({0, 1, 2}));
  ASSERT_EQ(port.messages.size(), 1u);
  EXPECT_EQ(port.messages[0].text, "終了しました");
  EXPECT_EQ(port.messages[0].icon, MessageIcon::kNone);
  EXPECT_EQ(port.refreshes, (std::vector<std::string>{"進行度0.0000%", "進行度33.3333%", "進行度66.6666%"}));
  EXPECT_EQ(tool.progress.job_busy, 0);
  EXPECT_EQ(tool.work.count, 0);
  EXPECT_FALSE(port.window_open);
  EXPECT_EQ(series.Output("0000.S05").size(), 30375u);
  EXPECT_EQ(series.Output("TES_0002.bmp").size(), static_cast<size_t>(54 + 8 * 48));

  // Frame 7 converted alone (offset 7999) has only its own histogram; in the
  // range above it shared frame 6's and 5's.
  settings.start = settings.end = 7;
  settings.offset = 7999;
  shell::FakePort alone_port;
  shell::Tool alone("picbake", shell::kFrameProgramWorkSlots, alone_port);
  EXPECT_EQ(RunConversion(settings, alone), RunOutcome::kSucceeded);
  EXPECT_EQ(series.Output("7999.S05").size(), 30375u);
}

TEST(RunConversion, BareNamesLandInTheCurrentFolder) {
  // ".bmp" and four blanks: the base is empty, frames are read as 0000.bmp …
  const shell::TestFolder folder;
  folder.Write("0000.bmp", SeriesFrame(0));
  folder.Write("0001.BMP", SeriesFrame(1));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  ConversionSettings settings;
  settings.source_name = ".bmp    ";
  settings.end = 1;
  shell::FakePort port;
  shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
  const RunOutcome outcome = RunConversion(settings, tool, 1);
  std::filesystem::current_path(before);
  EXPECT_EQ(outcome, RunOutcome::kSucceeded) << port.LastText();
  EXPECT_TRUE(folder.Has("0000.S05"));
  EXPECT_TRUE(folder.Has("TES_0001.bmp"));
}

// The start of a PNG file of 1920 x 1080 pixels: read as a bitmap's
// header, its width would not be a multiple of 4.
Bytes RenamedPng() {
  Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R',
               0,    0,   0x07, 0x80, 0, 0, 0x04, 0x38, 8, 2, 0, 0, 0};
  png.resize(200, 0x55);
  return png;
}

TEST(RunConversion, AFailureInPassOneWritesNothing) {
  struct Case {
    const char* what;
    int bad_frame;
    std::optional<Bytes> bytes;  // none: the frame is missing
    std::string_view message;
    std::string reason;  // of the detail, which names the bad frame's file
  };
  const Case cases[] = {
      {"a missing frame in the middle", 2, std::nullopt, "ファイルが見つかりません",
       "no such file; a gap in the series: clip0003.bmp is there"},
      {"a series numbered from 1", 0, std::nullopt, "ファイルが見つかりません",
       "no such file; the series starts at clip0001.bmp? give --start 1"},
      {"an end number past the last frame", 4, std::nullopt, "ファイルが見つかりません",
       "no such file; the series ends at clip0003.bmp?"},
      // Loaded whole, an empty file asks the work memory for no bytes.
      {"an empty frame", 3, Bytes{}, shell::kNoMemory, "the file is empty"},
      {"a frame 258 wide", 3, SeriesFrame(3, 258, 1), kWidthNotMultipleOf4,
       "a width of 258 pixels; a multiple of 4 needed"},
      {"a frame 213 high", 1, SeriesFrame(1, 4, 213), kPictureTooLarge, "4 × 213 pixels; at most 256 × 212"},
      {"a top-down frame", 2, [] {
         Bytes b = SeriesFrame(2);
         testing::PutU32(b, 22, static_cast<uint32_t>(-4));
         return b;
       }(), kCannotHandleFile, "rows stored top to bottom (negative height); bottom to top needed"},
      {"a 32-bit frame", 3, [] {
         Bytes b = SeriesFrame(3);
         b[28] = 32;
         return b;
       }(), kCannotHandleFile,
       "32 bits per pixel; 24 needed: ImageMagick writes 24 with -type TrueColor or BMP3:NAME.bmp, ffmpeg with "
       "-pix_fmt bgr24"},
      // The signature is checked first: not the width message of the bytes
      // where a bitmap keeps its width.
      {"a PNG picture named .bmp", 1, RenamedPng(), kCannotHandleFile,
       "not a BMP file (starts with 89 50 4E 47: a PNG picture?)"},
      {"a frame cut short", 2, [] {
         Bytes b = SeriesFrame(2);
         b.resize(100);
         return b;
       }(), kCannotHandleFile, "the file is 100 bytes; its header says the pixel rows end at byte 150"},
  };
  for (const Case& c : cases) {
    Series series(5);
    if (!c.bytes) {
      std::filesystem::remove(series.folder.path() / ("clip" + shell::FrameNumberText(c.bad_frame) + ".bmp"));
    } else {
      series.Write(c.bad_frame, *c.bytes);
    }
    shell::FakePort port;
    shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
    EXPECT_EQ(RunConversion(series.Settings(0, 4), tool), RunOutcome::kFailed) << c.what;
    ASSERT_EQ(port.messages.size(), 1u) << c.what;
    EXPECT_EQ(port.messages[0].text, c.message) << c.what;
    EXPECT_EQ(port.messages[0].icon, MessageIcon::kWarning) << c.what;
    EXPECT_EQ(port.messages[0].detail.file, series.folder / ("clip" + shell::FrameNumberText(c.bad_frame) + ".bmp"))
        << c.what;
    EXPECT_EQ(port.messages[0].detail.reason, c.reason) << c.what;
    EXPECT_TRUE(series.Outputs().empty()) << c.what;
    EXPECT_EQ(port.windows_opened, 0) << c.what;
    EXPECT_EQ(tool.work.count, 0) << c.what;
    EXPECT_EQ(tool.progress.job_busy, 0) << c.what;
  }
}

// A file that cannot be written ends the run there: the frames before it
// and the files of its own frame before it stay, and nothing of the frames
// converted and written ahead on other threads is left behind.
TEST(RunConversion, AFailedWriteKeepsTheFramesBeforeIt) {
  const struct {
    std::string blocked;  // made a folder, so it cannot be replaced
    std::vector<std::string> kept;
  } cases[] = {{"0002.S05", {}}, {"TES_0002.bmp", {"0002.S05"}}};
  for (const auto& c : cases) {
    for (int threads : {1, 2, 3}) {
      const Series series(12);
      std::filesystem::create_directory(series.folder.path() / "out" / c.blocked);
      shell::FakePort port;
      shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
      EXPECT_EQ(RunConversion(series.Settings(0, 11), tool, threads), RunOutcome::kFailed);
      ASSERT_EQ(port.messages.size(), 1u);
      EXPECT_EQ(port.messages[0].text, "ファイルを作成できませんでした");
      EXPECT_EQ(port.messages[0].icon, MessageIcon::kNone);
      EXPECT_EQ(port.messages[0].detail.file, series.Settings(0, 11).output_folder + "/" + c.blocked);
      EXPECT_EQ(port.messages[0].detail.reason, "it is a folder");
      std::vector<std::string> expected = OutputNames({0, 1});
      expected.push_back(c.blocked);
      expected.insert(expected.end(), c.kept.begin(), c.kept.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(series.Outputs(), expected) << c.blocked << ", " << threads << " threads";
      EXPECT_EQ(tool.work.count, 0);
      EXPECT_EQ(tool.progress.job_busy, 0);
      EXPECT_FALSE(port.window_open);
    }
  }
}

TEST(RunConversion, ACancelStopsAfterWholeFrames) {
  for (int threads : {1, 2, 3}) {
    const Series series(12);
    shell::FakePort port;
    shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
    // Each clock reading moves 60 ms on: StartProgress reads 60; the checkpoint
    // after frame 0 (120) is not due, after frame 1 (180) it acts and the pump
    // asks to cancel; after frame 2 it is not due again, after frame 3 it stops.
    port.step_ms = 60;
    port.on_pump = [&] {
      tool.progress.cancel_requested = 1;
      port.window_open = false;
    };
    EXPECT_EQ(RunConversion(series.Settings(0, 11), tool, threads), RunOutcome::kCancelled) << threads;
    EXPECT_EQ(series.Outputs(), OutputNames({0, 1, 2, 3})) << threads;
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text, "中止しました");
    EXPECT_EQ(port.messages[0].icon, MessageIcon::kNone);
    EXPECT_EQ(tool.work.count, 0);
    EXPECT_EQ(tool.progress.job_busy, 0);
  }
}

// A stop asked for while the frames load ends the run before anything is
// written, on one thread as on several.
TEST(RunConversion, AStopWhileLoadingWritesNothing) {
  for (int threads : {1, 2, 4}) {
    const Series series(40);
    shell::FakePort port;
    shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
    std::atomic<int> asked{0};
    port.stop_requested = [&asked] { return ++asked > 5; };
    EXPECT_EQ(RunConversion(series.Settings(0, 39), tool, threads), RunOutcome::kCancelled) << threads;
    EXPECT_TRUE(series.Outputs().empty()) << threads;
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text, "中止しました");
    EXPECT_LT(asked.load(), 40) << "loading went on after the stop";
    EXPECT_EQ(tool.work.count, 0);
    EXPECT_EQ(tool.progress.job_busy, 0);
  }
}

// Pictures named like the previews, converted into their own folder, would
// be replaced by the previews: the run refuses before writing anything.
TEST(RunConversion, RefusesOutputsThatWouldReplaceItsInputs) {
  const shell::TestFolder folder;
  for (int n = 0; n < 4; ++n) folder.Write("TES_" + shell::FrameNumberText(n) + ".bmp", SeriesFrame(n));
  ConversionSettings settings;
  settings.source_name = folder / "TES_0000.bmp";
  settings.end = 3;
  settings.output_folder = folder.path().string();
  shell::FakePort port;
  shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
  EXPECT_EQ(RunConversion(settings, tool, 2), RunOutcome::kFailed);
  ASSERT_EQ(port.messages.size(), 1u);
  EXPECT_EQ(port.messages[0].text, shell::OutputIsAnInputMessage(OutputPath(settings, "TES_0000.bmp")));
  EXPECT_EQ(port.messages[0].icon, MessageIcon::kWarning);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"TES_0000.bmp", "TES_0001.bmp", "TES_0002.bmp",
                                                        "TES_0003.bmp"}));
  for (int n = 0; n < 4; ++n) EXPECT_EQ(folder.Read("TES_" + shell::FrameNumberText(n) + ".bmp"), SeriesFrame(n));
  EXPECT_EQ(tool.work.count, 0);

  settings.offset = 4;  // previews TES_0004 … replace nothing
  EXPECT_EQ(RunConversion(settings, tool, 2), RunOutcome::kSucceeded);
  EXPECT_EQ(folder.Read("TES_0003.bmp"), SeriesFrame(3));
}

TEST(RunConversion, ABusyToolIgnoresTheRun) {
  const Series series(1);
  shell::FakePort port;
  shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
  tool.progress.job_busy = 1;
  EXPECT_EQ(RunConversion(series.Settings(0, 0), tool), RunOutcome::kIgnored);
  EXPECT_TRUE(port.messages.empty());
  EXPECT_TRUE(series.Outputs().empty());
  EXPECT_EQ(tool.progress.job_busy, 1);
}

// Every setting through the run on one and on several threads gives the
// same bytes; a frame with a larger information header gives the same as
// its plain twin.
TEST(RunConversion, ThreadsAndHeaderSizesDoNotChangeTheBytes) {
  struct Setting {
    bool intermediate;
    ColourMode mode;
    int scene_limit;
  };
  const Setting settings_list[] = {{true, ColourMode::kPlainCounts, 1},
                                   {false, ColourMode::kLogCounts, 2},
                                   {true, ColourMode::kRootCounts, 0},
                                   {true, ColourMode::kCityBlock, kSceneUnlimited}};
  const Series plain(6);
  Series larger(6);
  for (int n = 0; n < 6; ++n) larger.Write(n, testing::WithInfoHeader(SeriesFrame(n), 124));
  for (const Setting& s : settings_list) {
    std::vector<std::vector<Bytes>> results;
    for (auto [series, threads] : {std::pair{&plain, 1}, std::pair{&plain, 3}, std::pair{static_cast<const Series*>(&larger), 2}}) {
      ConversionSettings settings = series->Settings(0, 5);
      settings.intermediate = s.intermediate;
      settings.colour_mode = s.mode;
      settings.scene_limit = s.scene_limit;
      shell::FakePort port;
      shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
      ASSERT_EQ(RunConversion(settings, tool, threads), RunOutcome::kSucceeded) << port.LastText();
      std::vector<Bytes> files;
      for (const std::string& name : series->Outputs()) files.push_back(series->Output(name));
      results.push_back(files);
    }
    EXPECT_EQ(results[0].size(), 12u);
    EXPECT_EQ(results[0], results[1]) << static_cast<int>(s.mode);
    EXPECT_EQ(results[0], results[2]) << static_cast<int>(s.mode);
  }
}

// Without previews the run writes the S05 images alone, byte for byte those
// of a run with previews, on one thread and through the pipeline; and
// pictures named like the previews are then no outputs to refuse.
TEST(RunConversion, WithoutPreviewsTheS05ImagesAloneAreWrittenUnchanged) {
  const Series series(7);
  std::filesystem::create_directory(series.folder.path() / "with");
  ConversionSettings with = series.Settings(0, 6);
  with.output_folder = (series.folder.path() / "with").string();
  shell::FakePort with_port;
  shell::Tool with_tool("picbake", shell::kFrameProgramWorkSlots, with_port);
  ASSERT_EQ(RunConversion(with, with_tool, 1), RunOutcome::kSucceeded) << with_port.LastText();
  std::vector<std::string> images;
  for (int n = 0; n < 7; ++n) images.push_back(shell::FrameNumberText(n) + ".S05");
  for (int threads : {1, 2, 3}) {
    std::filesystem::remove_all(series.folder.path() / "out");
    std::filesystem::create_directory(series.folder.path() / "out");
    ConversionSettings settings = series.Settings(0, 6);
    settings.write_previews = false;
    shell::FakePort port;
    shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
    ASSERT_EQ(RunConversion(settings, tool, threads), RunOutcome::kSucceeded) << port.LastText();
    EXPECT_EQ(port.LastText(), "終了しました");
    ASSERT_EQ(series.Outputs(), images) << threads << " threads";
    for (const std::string& name : images) {
      EXPECT_EQ(series.Output(name), series.folder.Read("with/" + name)) << name << ", " << threads << " threads";
    }
  }

  const shell::TestFolder folder;
  for (int n = 0; n < 3; ++n) folder.Write("TES_" + shell::FrameNumberText(n) + ".bmp", SeriesFrame(n));
  ConversionSettings own_folder;
  own_folder.source_name = folder / "TES_0000.bmp";
  own_folder.end = 2;
  own_folder.output_folder = folder.path().string();
  own_folder.write_previews = false;
  shell::FakePort port;
  shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
  EXPECT_EQ(RunConversion(own_folder, tool, 2), RunOutcome::kSucceeded) << port.LastText();
  for (int n = 0; n < 3; ++n) EXPECT_EQ(folder.Read("TES_" + shell::FrameNumberText(n) + ".bmp"), SeriesFrame(n));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "0002.S05"));
}

// A frame of a series with scenes: the grey level drifts by one every
// `drift_every` frames within a scene and jumps at each scene's start; a
// frame may be of another width.
Bytes SceneFrame(int n, int scene, int drift_every, int w = 8, int h = 2) {
  const int level = 40 + 60 * scene + n / drift_every;
  return testing::Bitmap(w, h, [&](int x, int y) {
    return samplegen::Rgb{static_cast<uint8_t>(level + 9 * x), static_cast<uint8_t>(255 - level - 20 * y),
                          static_cast<uint8_t>(level / 2 + 5 * ((x + y + n) % 3))};
  });
}

// Every setting, converted on one or several threads, gives the bytes of
// the plain conversion that held every frame.
void ExpectPlainBytes(const Series& series, ConversionSettings settings, std::initializer_list<int> threads_list,
                      const std::string& what) {
  std::filesystem::create_directory(series.folder.path() / "plain");
  ConversionSettings plain = settings;
  plain.output_folder = (series.folder.path() / "plain").string();
  ASSERT_EQ(reference::ConvertSeriesPlainly(plain), shell::kFinishedMessage) << what;
  for (int threads : threads_list) {
    std::filesystem::remove_all(series.folder.path() / "out");
    std::filesystem::create_directory(series.folder.path() / "out");
    shell::FakePort port;
    shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
    ASSERT_EQ(RunConversion(settings, tool, threads), RunOutcome::kSucceeded) << what << ": " << port.LastText();
    const std::vector<std::string> names = series.Outputs();
    ASSERT_EQ(names.size(), 2u * static_cast<size_t>(settings.end - settings.start + 1)) << what;
    for (const std::string& name : names) {
      ASSERT_EQ(series.Output(name), series.folder.Read("plain/" + name)) << what << ", " << threads << " threads, " << name;
    }
  }
}

TEST(RunConversion, GivesThePlainConversionsBytesOnEverySetting) {
  Series series(0);
  // Frames 0..11 one scene, 12..20 another, 21..29 a third whose frames
  // 25..26 are wider.
  for (int n = 0; n < 30; ++n) {
    const int scene = n < 12 ? 0 : n < 21 ? 1 : 2;
    series.Write(n, SceneFrame(n, scene, 3, n == 25 || n == 26 ? 12 : 8));
  }
  struct Setting {
    bool intermediate;
    ColourMode mode;
    int scene_limit;
  };
  const Setting settings_list[] = {
      {true, ColourMode::kPlainCounts, 1},  {true, ColourMode::kLogCounts, 0},  {false, ColourMode::kRootCounts, 2},
      {true, ColourMode::kCityBlock, kSceneUnlimited}, {false, ColourMode::kPlainCounts, kSceneUnlimited}, {true, ColourMode::kRootCounts, 1},
  };
  for (const Setting& s : settings_list) {
    ConversionSettings settings = series.Settings(0, 29);
    settings.intermediate = s.intermediate;
    settings.colour_mode = s.mode;
    settings.scene_limit = s.scene_limit;
    settings.offset = 100;
    ExpectPlainBytes(series, settings, {1, 2, 3},
                     "mode " + std::to_string(static_cast<int>(s.mode)) + " limit " + std::to_string(s.scene_limit));
  }
}

// 300 frames, more than the window holds: frames 0..259 one slowly drifting
// scene (walks run their full 120 frames each way), then another. Every
// frame is read again while the frames 120 behind it are still needed.
TEST(RunConversion, ASeriesLongerThanTheWindowGivesThePlainBytes) {
  Series series(0);
  for (int n = 0; n < 300; ++n) series.Write(n, SceneFrame(n, n < 260 ? 0 : 1, 8));
  for (int limit : {1, kSceneUnlimited}) {
    ConversionSettings settings = series.Settings(0, 299);
    settings.scene_limit = limit;
    ExpectPlainBytes(series, settings, {1, 3}, "limit " + std::to_string(limit));
  }
  // A range that starts and ends inside the scene.
  ConversionSettings settings = series.Settings(17, 283);
  settings.scene_limit = 2;
  ExpectPlainBytes(series, settings, {2}, "frames 17..283");
}

// A failure in pass 1 far beyond the window writes nothing.
TEST(RunConversion, AFailureInPassOneBeyondTheWindowWritesNothing) {
  Series series(0);
  for (int n = 0; n < 280; ++n) series.Write(n, SceneFrame(n, 0, 8));
  series.Write(270, SceneFrame(270, 0, 8, 8, 213));
  for (int threads : {1, 3}) {
    shell::FakePort port;
    shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
    EXPECT_EQ(RunConversion(series.Settings(0, 279), tool, threads), RunOutcome::kFailed);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text, kPictureTooLarge);
    EXPECT_EQ(port.messages[0].icon, MessageIcon::kWarning);
    EXPECT_TRUE(series.Outputs().empty());
    EXPECT_EQ(port.windows_opened, 0);
  }
}

// A port that changes the series as the progress window opens: after pass 1
// has read every frame, before pass 2 reads them again.
class ChangingPort : public shell::FakePort {
 public:
  void OpenProgressWindow() override {
    FakePort::OpenProgressWindow();
    if (change) change();
  }
  std::function<void()> change;
};

// Pass 1 leaves the first frames in the window's slots (with no scene limit
// the window holds only the frames in flight: frame 0 on one thread, 0..3
// on two, 0..5 on three); frame 9 is read again by pass 2, which finds it
// changed and stops there with the window's message, frames 0..8 written.
TEST(RunConversion, AFrameChangedBetweenThePassesStopsTheRunWhereItIsReadAgain) {
  struct Case {
    const char* what;
    std::function<void(const Series&)> change;
    std::string_view message;
  };
  const Case cases[] = {
      {"another picture", [](const Series& s) { s.Write(9, SeriesFrame(30)); }, shell::kReadError},
      {"now 213 high", [](const Series& s) { s.Write(9, SeriesFrame(9, 8, 213)); }, kPictureTooLarge},
      {"removed",
       [](const Series& s) { std::filesystem::remove(s.folder.path() / ("clip" + shell::FrameNumberText(9) + ".bmp")); },
       shell::kFileNotFound},
  };
  for (const Case& c : cases) {
    for (int threads : {1, 2, 3}) {
      const Series series(12);
      ChangingPort port;
      port.change = [&] { c.change(series); };
      shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
      ConversionSettings settings = series.Settings(0, 11);
      settings.scene_limit = kSceneUnlimited;
      EXPECT_EQ(RunConversion(settings, tool, threads), RunOutcome::kFailed) << c.what << ", " << threads;
      ASSERT_EQ(port.messages.size(), 1u);
      EXPECT_EQ(port.messages[0].text, c.message) << c.what << ", " << threads;
      EXPECT_EQ(port.messages[0].icon, MessageIcon::kNone);
      EXPECT_EQ(series.Outputs(), OutputNames({0, 1, 2, 3, 4, 5, 6, 7, 8})) << c.what << ", " << threads;
      EXPECT_EQ(tool.progress.job_busy, 0);
      EXPECT_FALSE(port.window_open);
    }
  }
}

// With a scene limit the window holds every frame of a short series: pass 2
// converts them all from the bytes pass 1 checked and counted, so a frame
// changed in between changes nothing written.
TEST(RunConversion, FramesHeldSincePassOneAreConvertedAsPassOneReadThem) {
  const Series unchanged(12);
  shell::FakePort plain_port;
  shell::Tool plain_tool("picbake", shell::kFrameProgramWorkSlots, plain_port);
  ConversionSettings plain = unchanged.Settings(0, 11);
  plain.scene_limit = 0;
  ASSERT_EQ(RunConversion(plain, plain_tool, 1), RunOutcome::kSucceeded);
  for (int threads : {1, 2, 3}) {
    const Series series(12);
    ChangingPort port;
    port.change = [&] {
      series.Write(7, SeriesFrame(30));
      std::filesystem::remove(series.folder.path() / "clip0009.bmp");
    };
    shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
    ConversionSettings settings = series.Settings(0, 11);
    settings.scene_limit = 0;
    EXPECT_EQ(RunConversion(settings, tool, threads), RunOutcome::kSucceeded) << threads;
    ASSERT_EQ(series.Outputs(), unchanged.Outputs()) << threads;
    for (const std::string& name : series.Outputs()) {
      EXPECT_EQ(series.Output(name), unchanged.Output(name)) << name << ", " << threads;
    }
  }
}

// No memory for the window of frames: refused before anything is written.
TEST(RunConversion, NoMemoryForTheFramesWritesNothing) {
  const Series series(6);
  shell::FakePort port;
  shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
  tool.work.largest_grant = 1000;
  EXPECT_EQ(RunConversion(series.Settings(0, 5), tool, 2), RunOutcome::kFailed);
  ASSERT_EQ(port.messages.size(), 1u);
  EXPECT_EQ(port.messages[0].text, shell::kNoMemory);
  EXPECT_EQ(port.messages[0].icon, MessageIcon::kWarning);
  EXPECT_TRUE(series.Outputs().empty());
  EXPECT_EQ(port.windows_opened, 0);
  EXPECT_EQ(tool.progress.job_busy, 0);
}

}  // namespace
}  // namespace picbake
