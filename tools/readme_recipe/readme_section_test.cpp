/*
 * Checks which README lines are picked for a heading and how they are joined into commands. One
 * Markdown text serves a table of headings and expected blocks, while the unclosed fence and the
 * CRLF endings have texts of their own. The joining test passes its lines in directly, so it
 * doesn't depend on the extraction.
 */
#include "tools/readme_recipe/readme_section.h"

#include <gtest/gtest.h>

namespace readme_recipe {
namespace {

using Lines = std::vector<std::string>;

TEST(FencedBlockUnder, TakesTheFirstBlockOfTheSectionOnly) {
  const std::string markdown =
      "# Title\n```sh\nnot this\n```\n## Recipe\nText.\n\n```sh\nmkdir out\nrun \\\n  --here\n```\n"
      "```sh\nnor this\n```\n### Detail\n## Next\n```\nnext\n```\n## Empty\nNo block.\n## Last\n";
  struct Case {
    const char* heading;
    Lines block;
  };
  const Case cases[] = {
      {"## Recipe", {"mkdir out", "run \\", "  --here"}},
      {"### Detail", {}},  // its section ends at a heading of a higher level
      {"## Empty", {}},
      {"## Missing", {}},
      {"## Next", {"next"}},
      {"Recipe", {}},  // a heading is matched whole
  };
  for (const Case& c : cases) EXPECT_EQ(FencedBlockUnder(markdown, c.heading), c.block) << c.heading;
  EXPECT_EQ(FencedBlockUnder("## Open\n```sh\nnever closed\n", "## Open"), Lines{});
  EXPECT_EQ(FencedBlockUnder("## Crlf\r\n```sh\r\nls\r\n```\r\n", "## Crlf"), Lines{"ls"});
}

TEST(CommandLines, JoinsContinuedLinesAndLeavesOutComments) {
  // The three spaces in "run   --here" are the one before the backslash plus the two of the
  // indent.
  EXPECT_EQ(CommandLines({"# make the folders", "", "mkdir out", "run \\", "  --here", "  # indented"}),
            (Lines{"mkdir out", "run   --here"}));
  EXPECT_EQ(CommandLines({"cut \\"}), Lines{"cut "});
}

}  // namespace
}  // namespace readme_recipe
