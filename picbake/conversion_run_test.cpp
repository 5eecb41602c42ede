#include "picbake/conversion_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "picbake/test_frames.h"
#include "shell/fake_port.h"
#include "shell/output_guard.h"
#include "shell/test_folder.h"
#include "shell/text.h"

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

TEST(RunConversion, AFailureInPassOneWritesNothing) {
  struct Case {
    const char* what;
    int bad_frame;
    Bytes bytes;  // empty: the frame is missing
    std::string_view message;
  };
  const Case cases[] = {
      {"a missing frame in the middle", 2, {}, "ファイルが見つかりません"},
      {"a frame 258 wide", 3, SeriesFrame(3, 258, 1), kWidthNotMultipleOf4},
      {"a frame 213 high", 1, SeriesFrame(1, 4, 213), kPictureTooLarge},
      {"a top-down frame", 2, [] {
         Bytes b = SeriesFrame(2);
         testing::PutU32(b, 22, static_cast<uint32_t>(-4));
         return b;
       }(), kCannotHandleFile},
  };
  for (const Case& c : cases) {
    Series series(5);
    if (c.bytes.empty()) {
      std::filesystem::remove(series.folder.path() / ("clip" + shell::FrameNumberText(c.bad_frame) + ".bmp"));
    } else {
      series.Write(c.bad_frame, c.bytes);
    }
    shell::FakePort port;
    shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
    EXPECT_EQ(RunConversion(series.Settings(0, 4), tool), RunOutcome::kFailed) << c.what;
    ASSERT_EQ(port.messages.size(), 1u) << c.what;
    EXPECT_EQ(port.messages[0].text, c.message) << c.what;
    EXPECT_EQ(port.messages[0].icon, MessageIcon::kWarning) << c.what;
    EXPECT_TRUE(series.Outputs().empty()) << c.what;
    EXPECT_EQ(port.windows_opened, 0) << c.what;
    EXPECT_EQ(tool.work.count, 0) << c.what;
    EXPECT_EQ(tool.progress.job_busy, 0) << c.what;
  }
}

TEST(RunConversion, AFailedWriteKeepsTheFramesBeforeIt) {
  const Series series(4);
  std::filesystem::create_directory(series.folder.path() / "out" / "0002.S05");  // cannot be replaced
  shell::FakePort port;
  shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
  EXPECT_EQ(RunConversion(series.Settings(0, 3), tool, 2), RunOutcome::kFailed);
  ASSERT_EQ(port.messages.size(), 1u);
  EXPECT_EQ(port.messages[0].text, "ファイルを作成できませんでした");
  EXPECT_EQ(port.messages[0].icon, MessageIcon::kNone);
  std::vector<std::string> expected = OutputNames({0, 1});
  expected.push_back("0002.S05");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(series.Outputs(), expected);
  EXPECT_EQ(tool.work.count, 0);
  EXPECT_EQ(tool.progress.job_busy, 0);
  EXPECT_FALSE(port.window_open);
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
  EXPECT_EQ(port.messages[0].text, shell::OutputIsAnInputMessage(folder / "TES_0000.bmp"));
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
  const Setting settings_list[] = {{true, ColourMode::kA, 1},
                                   {false, ColourMode::kB, 2},
                                   {true, ColourMode::kC, 0},
                                   {true, ColourMode::kD, kSceneUnlimited}};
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

}  // namespace
}  // namespace picbake
