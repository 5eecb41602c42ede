#include "shell/stop_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "shell/progress.h"
#include "shell/test_folder.h"
#include "shell/whole_file.h"

namespace shell {
namespace {

int signals_to_send = 0;
int signal_to_send = SIGTERM;
FileOutcome SendSignalsMidSave(std::string_view) {
  for (int i = 0; i < signals_to_send; ++i) raise(signal_to_send);
  return {};
}

// What a save does when stop requests arrive while its bytes are written;
// run in a child process, which reports through its exit status.
[[noreturn]] void SaveWhileStopping(const std::string& path, int requests, int signal_number) {
  InstallStopSignals();
  signals_to_send = requests;
  signal_to_send = signal_number;
  SetSaveHook(SendSignalsMidSave);
  const uint8_t bytes[3] = {1, 2, 3};
  std::string message = SaveWholeFile(path, bytes, 3);
  std::_Exit(message == kCancelledMessage && StopSignalSeen() == signal_number ? StopExitStatus() : 1);
}

class StopSignals : public ::testing::TestWithParam<int> {};

// One request: the file under way is dropped, its old contents stay, the
// program ends with the signal's status.
TEST_P(StopSignals, OneRequestDropsTheFileUnderWay) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this test's folder
  const int signal_number = GetParam();
  TestFolder folder;
  folder.Write("out.bin", {9});
  EXPECT_EXIT(SaveWhileStopping(folder / "out.bin", 1, signal_number), ::testing::ExitedWithCode(128 + signal_number),
              "");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.bin"});
  EXPECT_EQ(folder.Read("out.bin"), std::vector<uint8_t>{9});
}

// A second request ends the program at once, still without its temporary.
TEST_P(StopSignals, ASecondRequestEndsAtOnceWithoutTheTemporary) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this test's folder
  const int signal_number = GetParam();
  TestFolder folder;
  EXPECT_EXIT(SaveWhileStopping(folder / "out.bin", 2, signal_number), ::testing::KilledBySignal(signal_number), "");
  EXPECT_TRUE(folder.Entries().empty());
}

INSTANTIATE_TEST_SUITE_P(IntTermHup, StopSignals, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

}  // namespace
}  // namespace shell
