#include "tonecast/tonecast_cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "shell/option_parser.h"
#include "shell/test_command_line.h"
#include "shell/test_folder.h"

namespace tonecast {
namespace {

int RunWith(std::vector<std::string> arguments) {
  return shell::RunArguments(RunCommandLine, "tonecast", std::move(arguments));
}

std::vector<uint8_t> TinyWave() {
  std::vector<uint8_t> f = {'R', 'I', 'F', 'F', 37, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                            1, 0, 1, 0, 0x54, 0x3D, 0, 0, 0x54, 0x3D, 0, 0, 1, 0, 8, 0,  // PCM mono 15,700 Hz 8-bit
                            'd', 'a', 't', 'a', 1, 0, 0, 0, 200};
  return f;
}

TEST(TonecastCommandLine, ExitStatuses) {
  shell::TestFolder folder;
  folder.Write("in.wav", TinyWave());
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--help"}, 0},
      {{}, 2},
      {{"--level", "3"}, 2},
      {{folder / "in.wav", folder / "in.wav"}, 2},
      {{folder / "missing.wav"}, 1},
      {{folder / "in.txt"}, 1},
      {{""}, 1},
      {{"-x", folder / "in.wav"}, 2},
      {{"--", folder / "in.wav"}, 0},
      {{folder / "in.wav  "}, 0},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "'" + a + "' ";
    EXPECT_EQ(RunWith(c.args), c.status) << shown;
  }
  EXPECT_EQ(folder.Read("wav.bin"), std::vector<uint8_t>{200});
}

shell::FinishedRun RunCapturing(std::vector<std::string> arguments) {
  return shell::RunCapturing(RunCommandLine, "tonecast", std::move(arguments));
}

TEST(TonecastCommandLine, HelpAndVersion) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-h"}, "usage: tonecast [--] FILE.wav\n"},
      {{"--help"}, "usage: tonecast [--] FILE.wav\n"},
      {{"-V"}, "tonecast " + std::string(shell::ProjectVersion()) + "\n"},
      {{"--version"}, "tonecast " + std::string(shell::ProjectVersion()) + "\n"},
  };
  for (const auto& [args, first_line] : cases) {
    const shell::FinishedRun run = RunCapturing(args);
    EXPECT_EQ(run.status, 0) << args.front();
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), first_line) << args.front();
  }
}

// A bare name is a WAVE file in the current folder; wav.bin goes beside it
// and the last line says so.
TEST(TonecastCommandLine, ABareNameIsInTheCurrentFolder) {
  shell::TestFolder folder;
  folder.Write("voice.wav", TinyWave());
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  const shell::FinishedRun bare = RunCapturing({"voice.wav"});
  const shell::FinishedRun missing = RunCapturing({"none.wav"});
  std::filesystem::current_path(before);
  EXPECT_EQ(bare.status, 0) << bare.err;
  EXPECT_EQ(bare.out, "終了しました\ntonecast: wrote wav.bin (1 sample, 0.0 seconds at 15700 samples a second) in the "
                      "current folder\n");
  EXPECT_EQ(folder.Read("wav.bin"), std::vector<uint8_t>{200});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");

  const shell::FinishedRun named = RunCapturing({folder / "voice.wav"});
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(named.out, "終了しました\ntonecast: wrote wav.bin (1 sample, 0.0 seconds at 15700 samples a second) in " +
                           (folder / "") + "\n");  // the folder with its separator
}

}  // namespace
}  // namespace tonecast
