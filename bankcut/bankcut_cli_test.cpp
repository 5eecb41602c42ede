#include "bankcut/bankcut_cli.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/option_parser.h"
#include "shell/test_command_line.h"
#include "shell/test_folder.h"

namespace bankcut {
namespace {

int RunWith(std::vector<std::string> arguments) {
  return shell::RunArguments(RunCommandLine, "bankcut", std::move(arguments));
}

TEST(BankcutCommandLine, ExitStatuses) {
  shell::TestFolder folder;
  folder.Write("mov.bin", {1, 2, 3});
  folder.Write("wav.bin", {4, 5});
  folder.Write("IDX00.DAT", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0});
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"-h"}, 0},
      {{}, 2},
      {{"-x"}, 2},
      {{folder / "mov.bin", folder / "mov.bin"}, 2},
      {{folder / "movie.bin"}, 1},
      {{folder / "sub/mov.bin"}, 1},
      {{"--", folder / "mov.bin"}, 0},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "'" + a + "' ";
    EXPECT_EQ(RunWith(c.args), c.status) << shown;
  }
  EXPECT_EQ(folder.Read("IDX00.DAT"), (std::vector<uint8_t>{0, 0, 0, 1, 1, 0, 0, 0, 0, 0}));
}

shell::FinishedRun RunCapturing(std::vector<std::string> arguments) {
  return shell::RunCapturing(RunCommandLine, "bankcut", std::move(arguments));
}

TEST(BankcutCommandLine, HelpAndVersion) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-h"}, "usage: bankcut [--] PATH/mov.bin\n"},
      {{"--help"}, "usage: bankcut [--] PATH/mov.bin\n"},
      {{"-V"}, "bankcut " + std::string(shell::ProjectVersion()) + "\n"},
      {{"--version"}, "bankcut " + std::string(shell::ProjectVersion()) + "\n"},
  };
  for (const auto& [args, first_line] : cases) {
    const shell::FinishedRun run = RunCapturing(args);
    EXPECT_EQ(run.status, 0) << args.front();
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), first_line) << args.front();
  }
  const shell::FinishedRun wrong = RunCapturing({"a/mov.bin", "b/mov.bin"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.err, "bankcut: give exactly one mov.bin, not 2: 'a/mov.bin' 'b/mov.bin' (see 'bankcut --help')\n");
}

// The last line names the pieces written, with the prefix of the names.
TEST(BankcutCommandLine, TheSummaryNamesThePieces) {
  struct Case {
    std::string prefix;
    size_t movie_bytes, sound_bytes;
    std::string pieces;
  };
  const Case cases[] = {
      {"", 3, 2, "mov00.BIN (1 piece) and wav00.BIN (1 piece), and 1 as the sound piece count into IDX00.DAT"},
      {"demo", 524289, 3 * 524288,
       "demomov00.BIN to demomov01.BIN (2 pieces) and demowav00.BIN to demowav02.BIN (3 pieces), and 3 as the "
       "sound piece count into demoIDX00.DAT"},
  };
  for (const Case& c : cases) {
    shell::TestFolder folder;
    folder.Write(c.prefix + "mov.bin", std::vector<uint8_t>(c.movie_bytes, 1));
    folder.Write(c.prefix + "wav.bin", std::vector<uint8_t>(c.sound_bytes, 2));
    folder.Write(c.prefix + "IDX00.DAT", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0});
    const shell::FinishedRun run = RunCapturing({folder / (c.prefix + "mov.bin")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "終了しました\nbankcut: wrote " + c.pieces + ", in " + (folder / "") + "\n");
  }
}

}  // namespace
}  // namespace bankcut
