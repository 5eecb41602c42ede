#include "shell/program_main.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/console_port.h"
#include "shell/test_command_line.h"

namespace shell {
namespace {

int CommandLineNotExpected(int, char**) {
  ADD_FAILURE() << "the command line runs only with arguments";
  return kExitFailure;
}

// Started without arguments in a build without dialogs: one line in the
// user's language that points to the command line.
TEST(RunProgram, WithoutDialogsItPointsToTheCommandLine) {
  const std::pair<MessageLanguage, std::string> cases[] = {
      {MessageLanguage::kJapanese,
       "demo: このビルドにはダイアログがありません。コマンドラインは demo --help を参照して下さい\n"},
      {MessageLanguage::kEnglish, "demo: this build has no dialogs; see demo --help for the command line\n"},
  };
  for (const auto& [language, err] : cases) {
    SCOPED_TRACE(LanguageName(language));
    const FinishedRun run = RunCapturing(
        [](int argc, char** argv) { return RunProgram(argc, argv, "demo", CommandLineNotExpected, nullptr); }, "demo",
        {}, language);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, err);
  }
}

}  // namespace
}  // namespace shell
