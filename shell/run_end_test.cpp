#include "shell/run_end.h"

#include <gtest/gtest.h>

#include "shell/fake_port.h"
#include "shell/progress.h"

namespace shell {
namespace {

struct EndCase {
  const char* message;
  const char* shown;
  bool detail_shown;
  RunOutcome outcome;
};

TEST(RunEnd, ShowsTheMessageAndReleasesTheWork) {
  const EndCase cases[] = {
      {"", "終了しました", false, RunOutcome::kSucceeded},
      {"中止しました", "中止しました", false, RunOutcome::kCancelled},
      {"ファイルが読めません", "ファイルが読めません", true, RunOutcome::kFailed},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.message);
    FakePort port;
    Tool tool("test", 4, port);
    ASSERT_NE(AllocWork(tool.work, 16), nullptr);
    const MessageDetail detail{"in.wav", "no such file"};
    EXPECT_EQ(EndRun(tool, c.message, detail), c.outcome);
    EXPECT_EQ(tool.work.count, 0);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text, c.shown);
    EXPECT_EQ(port.messages[0].icon, MessageIcon::kNone);
    EXPECT_EQ(port.messages[0].detail.file, c.detail_shown ? "in.wav" : "");
  }
}

}  // namespace
}  // namespace shell
