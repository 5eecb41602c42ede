// For the command-line tests: a program's command line run in this process
// with the arguments a user would type, and its printed output captured.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/command_line_text.h"
#include "shell/message_language.h"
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
// programs' own Japanese texts whatever the tester's locale, or English as a
// user with LANG=en_US.UTF-8 reads them.
inline FinishedRun RunCapturing(ProgramEntry command_line, std::string_view program,
                                std::vector<std::string> arguments,
                                MessageLanguage language = MessageLanguage::kJapanese) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  std::optional<JapaneseMessagesForTest> japanese;
  std::optional<EnglishMessagesForTest> english;
  if (language == MessageLanguage::kJapanese) {
    japanese.emplace();
  } else {
    english.emplace();
  }
  const int status = RunArguments(command_line, program, std::move(arguments));
  std::string out = ::testing::internal::GetCapturedStdout();
  return {status, std::move(out), ::testing::internal::GetCapturedStderr()};
}

inline const char* LanguageName(MessageLanguage language) {
  return language == MessageLanguage::kJapanese ? "Japanese" : "English";
}

// A run of a command line in a language and what it must give: its exit
// status and exactly these texts on stdout and stderr.
struct ExpectedRun {
  std::vector<std::string> arguments;
  MessageLanguage language;
  int status;
  std::string out, err;
};

inline void ExpectRuns(ProgramEntry command_line, std::string_view program, std::span<const ExpectedRun> runs) {
  for (const ExpectedRun& expected : runs) {
    SCOPED_TRACE(LanguageName(expected.language));
    const FinishedRun run = RunCapturing(command_line, program, expected.arguments, expected.language);
    EXPECT_EQ(run.status, expected.status);
    EXPECT_EQ(run.out, expected.out);
    EXPECT_EQ(run.err, expected.err);
  }
}

// The help of a program in both languages: status 0, nothing on stderr, the
// first line given, every line within a terminal's 80 columns (a full-width
// character counts 2), and in English no paragraph left Japanese.
inline void ExpectHelpInBothLanguages(ProgramEntry command_line, std::string_view program,
                                      std::string_view japanese_first_line, std::string_view english_first_line) {
  for (const MessageLanguage language : {MessageLanguage::kJapanese, MessageLanguage::kEnglish}) {
    SCOPED_TRACE(LanguageName(language));
    const FinishedRun run = RunCapturing(command_line, program, {"--help"}, language);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, language == MessageLanguage::kJapanese ? japanese_first_line : english_first_line);
    int number = 1;
    do {
      EXPECT_LE(TerminalColumns(line), kTerminalColumns) << "line " << number << ": " << line;
      if (language == MessageLanguage::kEnglish) {
        EXPECT_EQ(TerminalColumns(line), line.size()) << "line " << number << " is not in English: " << line;
      }
      ++number;
    } while (std::getline(lines, line));
  }
}

}  // namespace shell
