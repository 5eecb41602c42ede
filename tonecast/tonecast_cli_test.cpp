#include "tonecast/tonecast_cli.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/test_folder.h"

namespace tonecast {
namespace {

int RunWith(std::vector<std::string> args) {
  args.insert(args.begin(), "tonecast");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return RunCommandLine(static_cast<int>(args.size()), argv.data());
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

}  // namespace
}  // namespace tonecast
