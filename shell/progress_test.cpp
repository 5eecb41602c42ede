#include "shell/progress.h"

#include <gtest/gtest.h>

#include "shell/fake_port.h"

namespace shell {
namespace {

TEST(Progress, TextCutsTheFractionToFourDigits) {
  EXPECT_EQ(ProgressText(0), "進行度0.0000%");
  EXPECT_EQ(ProgressText(50), "進行度50.0000%");
  EXPECT_EQ(ProgressText(200.0 / 3.0), "進行度66.6666%");
  EXPECT_EQ(ProgressText(100), "進行度100.0000%");
  EXPECT_EQ(ProgressText(0.05), "進行度0.0500%");
}

TEST(Progress, CheckpointsWithin100MsDoNothing) {
  FakePort port;
  Tool tool("picbake", 16, port);
  port.step_ms = 10;
  StartProgress(tool);
  EXPECT_EQ(tool.progress.job_busy, 1);
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(ProgressCheckpoint(tool, i));
  EXPECT_TRUE(port.refreshes.empty());
  EXPECT_EQ(port.pumps, 0);
  FinishProgress(tool);
  EXPECT_FALSE(port.window_open);
}

TEST(Progress, DueCheckpointRefreshesAndPumps) {
  FakePort port;
  Tool tool("picbake", 16, port);
  port.step_ms = 101;
  StartProgress(tool);
  EXPECT_TRUE(ProgressCheckpoint(tool, 25));
  EXPECT_EQ(port.refreshes, std::vector<std::string>{"進行度25.0000%"});
  EXPECT_EQ(port.pumps, 1);
  EXPECT_EQ(tool.progress.progress_percent, 25);
}

TEST(Progress, CancelStopsAtTheNextDueCheckpoint) {
  FakePort port;
  Tool tool("reelpack", 16, port);
  port.step_ms = 60;  // a checkpoint falls due every second unit
  StartProgress(tool);
  ASSERT_NE(AllocWork(tool.work, 64), nullptr);
  port.on_pump = [&] {
    tool.progress.cancel_requested = 1;
    port.window_open = false;  // the cancel button removes the window
  };
  // Each clock reading advances 60 ms: a checkpoint is due at every second call.
  EXPECT_TRUE(ProgressCheckpoint(tool, 1));   // 60 ms since the start: not due
  EXPECT_TRUE(ProgressCheckpoint(tool, 2));   // 120 ms: acts, the pump asks to cancel
  EXPECT_EQ(port.refreshes.size(), 1u);
  EXPECT_TRUE(ProgressCheckpoint(tool, 3));   // 60 ms after the last that acted: not due
  EXPECT_TRUE(port.messages.empty());
  EXPECT_FALSE(ProgressCheckpoint(tool, 4));  // due: stops
  ASSERT_EQ(port.messages.size(), 1u);
  EXPECT_EQ(port.messages[0].text, "中止しました");
  EXPECT_EQ(port.messages[0].icon, MessageIcon::kNone);
  EXPECT_EQ(tool.work.count, 0);
  EXPECT_EQ(tool.progress.job_busy, 0);
}

}  // namespace
}  // namespace shell
