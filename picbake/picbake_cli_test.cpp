#include "picbake/picbake_cli.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "picbake/test_frames.h"
#include "shell/test_folder.h"
#include "shell/text.h"
#include "shell/whole_file.h"

namespace picbake {
namespace {

TEST(PicbakeCommandLine, ParseReadsEverySetting) {
  const shell::TestFolder folder;
  struct Case {
    std::vector<std::string> arguments;
    ConversionSettings expected;
  };
  auto settings = [](std::string name, int32_t start, int32_t end, int32_t offset, bool intermediate, ColourMode mode,
                     int scene, std::string output = "") {
    ConversionSettings s;
    s.source_name = std::move(name);
    s.start = start;
    s.end = end;
    s.offset = offset;
    s.intermediate = intermediate;
    s.colour_mode = mode;
    s.scene_limit = scene;
    s.output_folder = std::move(output);
    return s;
  };
  const std::string dir = folder.path().string();
  const Case cases[] = {
      {{"clip0000.bmp"}, settings("clip0000.bmp", 0, 0, 0, true, ColourMode::kA, 1)},
      {{"--end", "abc", "x0000.bmp"}, settings("x0000.bmp", 0, 0, 0, true, ColourMode::kA, 1)},
      {{"--start", " 12xyz", "--end=-3", "--offset", "+7", "f.bmp"},
       settings("f.bmp", 12, -3, 7, true, ColourMode::kA, 1)},
      {{"--intermediate", "off", "--colour", "D", "--scene", "inf", "--output-dir", dir, "a b.bmp  "},
       settings("a b.bmp  ", 0, 0, 0, false, ColourMode::kD, kSceneUnlimited, dir)},
      {{"--colour=b", "--scene=0", "--", "--odd0000.bmp"},
       settings("--odd0000.bmp", 0, 0, 0, true, ColourMode::kB, 0)},
      {{"--colour", "C", "--scene", "2", "y.bmp"}, settings("y.bmp", 0, 0, 0, true, ColourMode::kC, 2)},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.usage_error, "") << c.arguments.front();
    const ConversionSettings& s = parsed.settings;
    const ConversionSettings& e = c.expected;
    EXPECT_EQ(s.source_name, e.source_name);
    EXPECT_EQ(s.start, e.start) << e.source_name;
    EXPECT_EQ(s.end, e.end) << e.source_name;
    EXPECT_EQ(s.offset, e.offset) << e.source_name;
    EXPECT_EQ(s.intermediate, e.intermediate) << e.source_name;
    EXPECT_EQ(s.colour_mode, e.colour_mode) << e.source_name;
    EXPECT_EQ(s.scene_limit, e.scene_limit) << e.source_name;
    EXPECT_EQ(s.output_folder, e.output_folder) << e.source_name;
  }
}

TEST(PicbakeCommandLine, ParseUsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{}, "no BMP file given"},
      {{"a.bmp", "b.bmp"}, "give exactly one BMP file"},
      {{"--frames", "3", "a.bmp"}, "unknown option --frames"},
      {{"a.bmp", "--end"}, "--end needs a value"},
      {{"--intermediate", "yes", "a.bmp"}, "--intermediate takes on or off, not 'yes'"},
      {{"--colour", "E", "a.bmp"}, "--colour takes A, B, C or D, not 'E'"},
      {{"--scene", "3", "a.bmp"}, "--scene takes 0, 1, 2 or inf, not '3'"},
      {{"--threads", "0", "a.bmp"}, "--threads takes 1 to 64, not '0'"},
      {{"--threads=65", "a.bmp"}, "--threads takes 1 to 64, not '65'"},
      {{"--threads", "many", "a.bmp"}, "--threads takes 1 to 64, not 'many'"},
      {{"a.bmp", "--threads"}, "--threads needs a value"},
      {{"--output-dir", "/no/such/folder", "a.bmp"}, "--output-dir '/no/such/folder' is not an existing folder"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCommandLine(c.arguments).usage_error, c.error);
}

TEST(PicbakeCommandLine, ParseReadsTheThreadCount) {
  struct Case {
    std::vector<std::string> arguments;
    int threads;
  };
  const Case cases[] = {
      {{"a0000.bmp"}, 0},
      {{"--threads", "1", "a0000.bmp"}, 1},
      {{"--threads=3", "a0000.bmp"}, 3},
      {{"a0000.bmp", "--threads", "64"}, 64},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.usage_error, "");
    EXPECT_EQ(parsed.threads, c.threads) << c.arguments.size();
    EXPECT_EQ(parsed.settings.source_name, "a0000.bmp");
  }
}

int RunPicbake(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "picbake");
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  return RunCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(PicbakeCommandLine, ExitStatuses) {
  const shell::TestFolder folder;
  folder.Write("s0000.bmp", testing::SolidBitmap(8, 2, {10, 20, 30}));
  folder.Write("s0001.bmp", testing::SolidBitmap(8, 2, {12, 20, 30}));
  std::filesystem::create_directory(folder.path() / "out");
  EXPECT_EQ(RunPicbake({"--help"}), 0);
  EXPECT_EQ(RunPicbake({"--bogus", folder / "s0000.bmp"}), 2);
  EXPECT_EQ(RunPicbake({"--end", "1", "--output-dir", folder / "out", folder / "s0000.bmp"}), 0);
  EXPECT_TRUE(folder.Has("out/TES_0001.bmp"));
  for (const char* threads : {"1", "3"}) {
    EXPECT_EQ(RunPicbake({"--threads", threads, "--end", "1", "--output-dir", folder / "out", folder / "s0000.bmp"}), 0);
  }
  EXPECT_EQ(RunPicbake({"--threads", "0", folder / "s0000.bmp"}), 2);
  EXPECT_EQ(RunPicbake({"--end", "2", "--output-dir", folder / "out", folder / "s0000.bmp"}), 1);  // no frame 2
  EXPECT_EQ(RunPicbake({"--start", "3", "--end", "2", folder / "s0000.bmp"}), 1);
}

#ifndef _WIN32  // stop requests sent as POSIX signals
int saves_before_stop = 0;
std::string StopAtTheThirdSave(std::string_view) {
  if (++saves_before_stop == 3) raise(SIGTERM);
  return {};
}

// A termination request during the third file's write: the two files of
// frame 0 stay, the third is dropped with its temporary, the run ends with
// "中止しました" and the status of the signal.
TEST(PicbakeCommandLine, ATerminationRequestKeepsOnlyWholeFiles) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this test's folder
  const shell::TestFolder folder;
  for (int n = 0; n < 6; ++n) {
    folder.Write("s" + shell::FrameNumberText(n) + ".bmp", testing::SolidBitmap(8, 2, {uint8_t(10 * n), 20, 30}));
  }
  std::filesystem::create_directory(folder.path() / "out");
  EXPECT_EXIT(
      {
        shell::SetSaveHook(StopAtTheThirdSave);
        std::exit(RunPicbake({"--end", "5", "--output-dir", folder / "out", folder / "s0000.bmp"}));
      },
      ::testing::ExitedWithCode(143), "中止しました");
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "out")) {
    written.push_back(entry.path().filename().string());
  }
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"0000.S05", "TES_0000.bmp"}));
}
#endif

}  // namespace
}  // namespace picbake
