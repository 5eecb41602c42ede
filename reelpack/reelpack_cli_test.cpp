#include "reelpack/reelpack_cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reelpack/palette_order.h"
#include "reelpack/search_workspace.h"
#include "reelpack/test_frames.h"
#include "shell/console_port.h"
#include "shell/test_folder.h"
#include "shell/text.h"

namespace reelpack {
namespace {

int RunWith(std::vector<std::string> args) {
  args.insert(args.begin(), "reelpack");
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return RunCommandLine(static_cast<int>(args.size()), argv.data());
}

TEST(CommandLine, UsageErrors) {
  shell::TestFolder folder;
  const std::vector<std::vector<std::string>> cases = {
      {"--level", "0", "0000.s05"}, {"--level", "11", "0000.s05"}, {"--level", "x", "0000.s05"},
      {"--end"},                    {"--output-dir", folder / "missing", "0000.s05"},
      {"--depth", "3", "0000.s05"}, {},
      {"a0000.s05", "b0000.s05"},   {"--threads", "0", "0000.s05"},
      {"--threads", "65", "0000.s05"}, {"--threads=x", "0000.s05"},
      {"0000.s05", "--threads"},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(RunWith(args), shell::kExitUsage) << (args.empty() ? "" : args[0]);
  }
  EXPECT_EQ(RunWith({"--help"}), shell::kExitSuccess);
}

TEST(CommandLine, BuildsIntoTheOutputFolder) {
  shell::TestFolder frames, out;
  WindowGeometry g = MakeWindowGeometry(32, 16);
  std::vector<uint8_t> window(static_cast<size_t>(g.Bytes()), 0x21);
  for (int n = 0; n < 2; ++n) frames.Write(shell::FrameNumberText(n) + ".S05", testing::MakeS05(g, window));
  EXPECT_EQ(RunWith({"--end=1", "--width", "32", "--height", "16", "--level", "2", "--output-dir",
                     out.path().string(), frames / "0000.S05"}),
            shell::kExitSuccess);
  EXPECT_EQ(out.Entries(), (std::vector<std::string>{"IDX00.DAT", "mov.bin"}));
  // The run's own checks answer with status 1, as a failed load does.
  EXPECT_EQ(RunWith({"--width", "185", frames / "0000.S05"}), shell::kExitFailure);
  EXPECT_EQ(RunWith({"--end", "2", "--output-dir", out.path().string(), frames / "0000.S05"}),
            shell::kExitFailure);
}

TEST(CommandLine, ThreadsAreSetForTheRunsSearch) {
  shell::TestFolder frames, out;
  WindowGeometry g = MakeWindowGeometry(32, 16);
  std::vector<uint8_t> window(static_cast<size_t>(g.Bytes()), 0x21);
  frames.Write("0000.S05", testing::MakeS05(g, window));
  struct Case {
    std::vector<std::string> threads_option;
    int expected;
  };
  const int automatic = std::min(UsableProcessors(), kAutoSearchThreads);
  for (const Case& c : {Case{{"--threads", "3"}, 3}, Case{{"--threads=1"}, 1}, Case{{"--threads", "64"}, 64},
                        Case{{}, automatic}}) {
    std::vector<std::string> args = c.threads_option;
    for (std::string arg : {"--width", "32", "--height", "16", "--output-dir"}) args.push_back(arg);
    args.push_back(out.path().string());
    args.push_back(frames / "0000.S05");
    EXPECT_EQ(RunWith(args), shell::kExitSuccess);
    EXPECT_EQ(SearchThreads(), c.expected) << (c.threads_option.empty() ? "none" : c.threads_option[0]);
  }
  SetSearchThreads(0);
}

}  // namespace
}  // namespace reelpack
