// The screenshot tool's command line.
#include "tools/dialog_snapshot/snapshot_plan.h"

#include <gtest/gtest.h>

namespace dialog_snapshot {
namespace {

// The first case has a second "=" inside the path, which must survive in the text. An empty text
// is valid, since it clears a field; an empty or partly numeric id is not.
TEST(FieldAssignmentTest, SplitsAtTheFirstEquals) {
  EXPECT_EQ(ParseFieldAssignment("1000=C:\\a=b.bmp"), std::make_pair(1000, std::string("C:\\a=b.bmp")));
  EXPECT_EQ(ParseFieldAssignment("1005="), std::make_pair(1005, std::string()));
  for (const char* bad : {"junk", "=1", "x=1", "10x=1", ""}) EXPECT_FALSE(ParseFieldAssignment(bad)) << bad;
}

// An empty error means that the arguments are to be accepted.
struct PlanCase {
  std::vector<std::string> arguments;
  std::string error;
};

class Plans : public testing::TestWithParam<PlanCase> {};

TEST_P(Plans, AreTakenOrRefused) {
  const PlanCase& c = GetParam();
  const PlanOrError result = PlanFromArguments(c.arguments);
  EXPECT_EQ(result.error, c.error);
  // Ties the two halves of the result together: a plan is present exactly when no error is given.
  EXPECT_EQ(result.plan.has_value(), c.error.empty());
}

// Each refused row passes the checks that come before the one it is meant for: the row with the
// empty folder names a known program, and the row with the bare "1000" has a good folder too.
INSTANTIATE_TEST_SUITE_P(Table, Plans,
                         testing::Values(PlanCase{{"picbake", "docs", "1000=a0000.bmp", "1005=9"}, ""},
                                         PlanCase{{"bankcut", "docs"}, ""},
                                         PlanCase{{"picbake"}, "a program and a folder are needed"},
                                         PlanCase{{"reelplay", "docs"}, "reelplay: not a program with a dialog"},
                                         PlanCase{{"tonecast", ""}, "the folder is empty"},
                                         PlanCase{{"tonecast", "docs", "1000"}, "1000: not ID=TEXT"}));

TEST(SnapshotPlanTest, FinishLetsTheRunEndWherever) {
  // The same option before and after an assignment must give the same plan.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"bankcut", "out", "--finish", "1000=m"},
                                                    std::vector<std::string>{"bankcut", "out", "1000=m", "--finish"}}) {
    const PlanOrError result = PlanFromArguments(arguments);
    // Ends the test on a refusal, because the lines below dereference the plan.
    ASSERT_TRUE(result.plan) << result.error;
    EXPECT_TRUE(result.plan->finish);
    // The option itself must leave no entry among the fields.
    EXPECT_EQ(result.plan->fields, (std::vector<std::pair<int, std::string>>{{1000, "m"}}));
  }
  // Without the option the flag keeps its default, so the run would be cancelled.
  const PlanOrError without = PlanFromArguments({"bankcut", "out", "1000=m"});
  ASSERT_TRUE(without.plan);
  EXPECT_FALSE(without.plan->finish);
}

TEST(SnapshotPlanTest, FieldsKeepTheirOrder) {
  const PlanOrError result = PlanFromArguments({"reelpack", "out", "1000=s/0000.S05", "1004=89"});
  ASSERT_TRUE(result.plan);
  EXPECT_EQ(result.plan->fields,
            (std::vector<std::pair<int, std::string>>{{1000, "s/0000.S05"}, {1004, "89"}}));
  // Only the end of the path is compared, because the separator in front of the name depends on
  // the platform.
  EXPECT_TRUE(PicturePath(*result.plan, "_progress").ends_with("reelpack_progress.png"));
}

}  // namespace
}  // namespace dialog_snapshot
