// For the tests of Ctrl-C on the Windows console. The test under way runs
// again in a child process that has a console of its own (without a window):
// a control event generated there reaches the child's handlers and no other
// process (not the test runner, nor whatever started it). The child presses
// Ctrl-C in its own console; the system then calls the handler the program
// installed on a thread of its own, as it does when a user presses the keys.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "shell/stop_signals.h"
#include "shell/utf16.h"

namespace shell {

inline constexpr const wchar_t* kConsoleChildVariable = L"MOVIECHAIN_CONSOLE_CHILD";
inline constexpr DWORD kChildMostMs = 120000;   // a child still running then is stuck
inline constexpr DWORD kHandlerMostMs = 10000;  // the system calls the handler well within this
inline constexpr DWORD kHandlerWaitStepMs = 10;
inline constexpr size_t kLongestVariable = 32767;  // the system's limit for a variable's value

// The exit statuses of a child that did not end the way the test wanted.
inline constexpr int kChildNotStopped = 3;  // the handler never ran, or the program outlived a second Ctrl-C
inline constexpr int kChildStartFailed = -1;

// In the child: the text its parent passed (the folder the test works in).
// Nothing in the parent.
inline std::optional<std::string> ConsoleChildArgument() {
  std::wstring value(kLongestVariable, L'\0');
  const DWORD length = GetEnvironmentVariableW(kConsoleChildVariable, value.data(), static_cast<DWORD>(value.size()));
  if (length == 0 || length >= value.size()) return std::nullopt;
  value.resize(length);
  return Utf8FromWide(value);
}

struct ChildExit {
  int64_t status = kChildStartFailed;  // the process's exit code
  std::string output;                  // what it printed on stdout and stderr
};

// Runs the test under way again in a child with a console of its own, the
// argument given to it (ConsoleChildArgument); its output goes to
// output_path. Gives the child's exit code and output.
inline ChildExit RunThisTestInAConsoleOfItsOwn(const std::string& argument, const std::string& output_path) {
  ChildExit result;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::wstring program(MAX_PATH, L'\0');
  program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
  std::wstring command_line = L"\"" + program + L"\" --gtest_filter=" +
                              WideFromUtf8(std::string(test->test_suite_name()) + "." + test->name());

  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE output = CreateFileW(WideFromUtf8(output_path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) return result;
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = nullptr;
  start.hStdOutput = output;
  start.hStdError = output;
  PROCESS_INFORMATION child{};
  SetEnvironmentVariableW(kConsoleChildVariable, WideFromUtf8(argument).c_str());
  const BOOL started = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                      nullptr, nullptr, &start, &child);
  SetEnvironmentVariableW(kConsoleChildVariable, nullptr);
  CloseHandle(output);
  if (!started) return result;
  if (WaitForSingleObject(child.hProcess, kChildMostMs) != WAIT_OBJECT_0) TerminateProcess(child.hProcess, kChildNotStopped);
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  result.status = code;
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  std::ifstream printed(std::filesystem::path(WideFromUtf8(output_path)), std::ios::binary);
  result.output.assign(std::istreambuf_iterator<char>(printed), {});
  return result;
}

// In the child: presses Ctrl-C in its console and waits until the handler
// has recorded the stop request. The first press returns when it has; a
// later one ends the program from the handler's thread, so it does not
// return unless the handler failed to do that.
inline void PressCtrlC() {
  static std::atomic<int> presses{0};
  const bool first = presses.fetch_add(1) == 0;
  GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  for (DWORD waited = 0; waited < kHandlerMostMs; waited += kHandlerWaitStepMs) {
    if (first && StopSignalSeen() != 0) return;
    Sleep(kHandlerWaitStepMs);
  }
  std::fflush(nullptr);
  ExitProcess(kChildNotStopped);
}

// The exit code of a program that a second Ctrl-C ended: the system's
// default action after the handler declined the event. Windows gives
// STATUS_CONTROL_C_EXIT; Wine 8 ends the process with 0.
inline bool EndedByTheConsole(int64_t status) {
  return status == static_cast<int64_t>(static_cast<DWORD>(STATUS_CONTROL_C_EXIT)) || status == 0;
}

}  // namespace shell
