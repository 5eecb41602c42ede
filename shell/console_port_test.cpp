#include "shell/console_port.h"

#include <gtest/gtest.h>

#include "shell/stop_signals.h"

namespace shell {
namespace {

// The run's one message as the command line prints it: a success alone on
// stdout, anything else on stderr with the program's name, the file and the
// reason, and the exit status of the outcome.
TEST(ConsolePort, PrintsTheMessageWithItsFileAndReason) {
  struct Case {
    RunOutcome outcome;
    std::string_view text;
    MessageDetail detail;
    int status;
    std::string_view out, err;
  };
  const Case cases[] = {
      {RunOutcome::kSucceeded, "終了しました", {}, kExitSuccess, "終了しました\n", ""},
      {RunOutcome::kFailed, "このファイルは扱えません", {"shots/clip0200.bmp", "32 bits per pixel; 24 needed"},
       kExitFailure, "", "picbake: shots/clip0200.bmp: このファイルは扱えません (32 bits per pixel; 24 needed)\n"},
      {RunOutcome::kFailed, "ファイルが見つかりません", {"shots/clip0000.bmp", "no such file"}, kExitFailure, "",
       "picbake: shots/clip0000.bmp: ファイルが見つかりません (no such file)\n"},
      {RunOutcome::kRefused, "開始・終了番号を正しく指定して下さい", {}, kExitFailure, "",
       "picbake: 開始・終了番号を正しく指定して下さい\n"},
  };
  for (const Case& c : cases) {
    ConsolePort port;
    port.SetLanguage(MessageLanguage::kJapanese);
    Tool tool("picbake", 4, port);
    port.Attach(tool);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    tool.port.ShowMessage(c.text, MessageIcon::kNone, c.detail);
    const int status = port.Finish(c.outcome);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << c.text;
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, c.err);
  }
}

// A user whose locale asks for another language reads the English text;
// the file and the reason are the same.
TEST(ConsolePort, PrintsEnglishTextsWhenAskedTo) {
  ConsolePort port;
  port.SetLanguage(MessageLanguage::kEnglish);
  Tool tool("bankcut", 4, port);
  port.Attach(tool);
  testing::internal::CaptureStderr();
  tool.port.ShowMessage("ファイルが見つかりません", MessageIcon::kNone, {"movie/wav.bin", "no such file"});
  EXPECT_EQ(port.Finish(RunOutcome::kFailed), kExitFailure);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "bankcut: movie/wav.bin: file not found (no such file)\n");
}

}  // namespace
}  // namespace shell
