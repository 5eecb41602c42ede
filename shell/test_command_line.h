// For the command-line tests: a program's command line run in this process
// with the arguments a user would type, and its printed output captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/program_main.h"
#include "shell/test_language.h"

namespace shell {

// Arguments as main receives them: the program's name first, the list ended
// by a null pointer. The strings live as long as the object.
class ArgumentVector {
 public:
  ArgumentVector(std::string_view program, std::vector<std::string> arguments) : strings_(std::move(arguments)) {
    strings_.insert(strings_.begin(), std::string(program));
    for (std::string& argument : strings_) pointers_.push_back(argument.data());
    pointers_.push_back(nullptr);
  }
  ArgumentVector(const ArgumentVector&) = delete;
  ArgumentVector& operator=(const ArgumentVector&) = delete;

  int argc() const { return static_cast<int>(strings_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

// Runs the command line (a program's RunCommandLine) over the arguments
// after the program's name; gives its exit status. What it prints goes
// where the test's output goes.
inline int RunArguments(ProgramEntry command_line, std::string_view program, std::vector<std::string> arguments) {
  ArgumentVector vector(program, std::move(arguments));
  return command_line(vector.argc(), vector.argv());
}

struct FinishedRun {
  int status = 0;
  std::string out, err;  // what the run printed on stdout and on stderr
};

// As RunArguments, with stdout and stderr captured. The messages are the
// programs' own Japanese texts whatever the tester's locale.
inline FinishedRun RunCapturing(ProgramEntry command_line, std::string_view program,
                                std::vector<std::string> arguments) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const JapaneseMessagesForTest japanese;
  const int status = RunArguments(command_line, program, std::move(arguments));
  std::string out = ::testing::internal::GetCapturedStdout();
  return {status, std::move(out), ::testing::internal::GetCapturedStderr()};
}

}  // namespace shell
