// Ctrl-C on the Windows console, pressed while a file is being written: the
// handler the program installs records the first press, and the write
// under way is dropped; a second press ends the program at once, without
// its temporary file and with the console's code page given back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "shell/console_code_page.h"

#include "shell/progress.h"
#include "shell/stop_signals.h"
#include "shell/stop_signals_test_win32.h"
#include "shell/test_folder.h"
#include "shell/whole_file.h"

namespace shell {
namespace {

constexpr int kInterruptStatus = 130;
constexpr int kInterruptSignal = 2;  // the POSIX number the console's Ctrl-C stands for
constexpr const char* kOutputName = "out.bin";
constexpr int kChildSetUpFailed = 4;
// The code page the user's console had (the United States' OEM page, one
// every console knows).
constexpr UINT kUsersCodePage = 437;
constexpr const char* kCodePageNote = "code page at the end: ";

int presses_mid_save = 0;
FileOutcome PressCtrlCMidSave(std::string_view) {
  for (int i = 0; i < presses_mid_save; ++i) PressCtrlC();
  return {};
}

// In the child: a save with Ctrl-C pressed while its bytes are written;
// reports through the exit status (130 when the save ended as stopped).
[[noreturn]] void SaveWhilePressingCtrlC(const std::string& folder, int presses) {
  InstallStopSignals();
  presses_mid_save = presses;
  SetSaveHook(PressCtrlCMidSave);
  const uint8_t bytes[3] = {1, 2, 3};
  const std::string message = SaveWholeFile(folder + "/" + kOutputName, bytes, 3);
  std::exit(message == kCancelledMessage && StopSignalSeen() == kInterruptSignal ? StopExitStatus() : kChildNotStopped);
}

TEST(StopSignalsWin32, OneCtrlCDropsTheFileUnderWay) {
  if (const auto folder = ConsoleChildArgument()) SaveWhilePressingCtrlC(*folder, 1);
  const TestFolder folder, log;
  folder.Write(kOutputName, {9});
  const ChildExit child = RunThisTestInAConsoleOfItsOwn(Utf8Text(folder.path()), log / "child.txt");
  EXPECT_EQ(child.status, kInterruptStatus) << child.output;
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{kOutputName});
  EXPECT_EQ(folder.Read(kOutputName), std::vector<uint8_t>{9});
}

TEST(StopSignalsWin32, ASecondCtrlCEndsAtOnceWithoutTheTemporary) {
  if (const auto folder = ConsoleChildArgument()) SaveWhilePressingCtrlC(*folder, 2);
  const TestFolder folder, log;
  const ChildExit child = RunThisTestInAConsoleOfItsOwn(Utf8Text(folder.path()), log / "child.txt");
  EXPECT_TRUE(EndedByTheConsole(child.status)) << child.status << "\n" << child.output;
  EXPECT_TRUE(folder.Entries().empty());
}

// In the child: the console's output code page as the process ends, written
// on stdout by a handler installed before the program's, which the console
// calls after the program's own has declined the event.
BOOL WINAPI NoteCodePageAtTheEnd(DWORD) {
  const std::string note = kCodePageNote + std::to_string(GetConsoleOutputCP()) + "\n";
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD written = 0;
  WriteFile(output, note.data(), static_cast<DWORD>(note.size()), &written, nullptr);
  FlushFileBuffers(output);
  return FALSE;
}

// In the child: the console switched to UTF-8 as the programs switch it,
// then Ctrl-C twice.
[[noreturn]] void PressCtrlCTwiceOnUtf8() {
  std::fflush(nullptr);
  if (!SetConsoleOutputCP(kUsersCodePage) || !SwitchConsoleOutputToUtf8() || GetConsoleOutputCP() != CP_UTF8) {
    std::exit(kChildSetUpFailed);
  }
  SetConsoleCtrlHandler(NoteCodePageAtTheEnd, TRUE);
  InstallStopSignals();
  PressCtrlC();
  PressCtrlC();  // returns only when the program outlived it
  std::exit(kChildNotStopped);
}

TEST(StopSignalsWin32, ASecondCtrlCGivesTheConsoleItsCodePageBack) {
  if (ConsoleChildArgument()) PressCtrlCTwiceOnUtf8();
  const TestFolder log;
  const ChildExit child = RunThisTestInAConsoleOfItsOwn("code page", log / "child.txt");
  EXPECT_TRUE(EndedByTheConsole(child.status)) << child.status << "\n" << child.output;
  EXPECT_NE(child.output.find(kCodePageNote + std::to_string(kUsersCodePage) + "\n"), std::string::npos)
      << child.output;
}

}  // namespace
}  // namespace shell
