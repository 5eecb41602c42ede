/*
 * Puts a success, a stop and a failure through a fake port, and checks for each the outcome, the
 * freed work and the single message shown.
 */
#include "shell/run_end.h"

#include <gtest/gtest.h>

#include "shell/fake_port.h"
#include "shell/progress.h"

namespace shell {
namespace {

struct EndCase {
  const char* message;  // null: the run stopped
  const char* shown;
  bool detail_shown;
  RunOutcome outcome;
};

TEST(RunEnd, ShowsTheMessageAndReleasesTheWork) {
  const EndCase cases[] = {
      {"", "終了しました", false, RunOutcome::kSucceeded},
      {nullptr, "中止しました", false, RunOutcome::kCancelled},
      {"ファイルが読めません", "ファイルが読めません", true, RunOutcome::kFailed},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.shown);
    FakePort port;
    Tool tool("test", 4, port);
    // A block is held beforehand, so the count of 0 at the end shows that it was released.
    ASSERT_NE(AllocWork(tool.work, 16), nullptr);
    const MessageDetail detail{"in.wav", "no such file"};
    // Null has to be sorted out here, since a std::string cannot be made from it.
    EXPECT_EQ(c.message != nullptr ? EndRun(tool, c.message, detail) : EndStoppedRun(tool), c.outcome);
    EXPECT_EQ(tool.work.count, 0);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text, c.shown);
    EXPECT_EQ(port.messages[0].icon, MessageIcon::kNone);
    // The success is given the detail too, and must drop it.
    EXPECT_EQ(port.messages[0].detail.file, c.detail_shown ? "in.wav" : "");
  }
}

}  // namespace
}  // namespace shell
