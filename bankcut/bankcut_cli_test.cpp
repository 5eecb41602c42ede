#include "bankcut/bankcut_cli.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/test_folder.h"

namespace bankcut {
namespace {

int RunWith(std::vector<std::string> args) {
  args.insert(args.begin(), "bankcut");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return RunCommandLine(static_cast<int>(args.size()), argv.data());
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

}  // namespace
}  // namespace bankcut
