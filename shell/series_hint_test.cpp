/*
 * Writes a few small numbered files into a test folder for each case, asks for the hint about a
 * frame that is not among them, and compares the text. The first test leaves the advice out, the
 * second passes one in.
 */
#include "shell/series_hint.h"

#include <gtest/gtest.h>

#include "shell/test_folder.h"
#include "shell/test_names.h"
#include "shell/text.h"

namespace shell {
namespace {

// Covers each form of the hint, and the empty one both for a folder without frames and for a frame
// too far away.
TEST(MissingFrameHint, NamesTheNeighbourThatIsThere) {
  struct Case {
    const char* what;
    std::vector<int32_t> present;
    int32_t missing, first;
    std::string hint;
  };
  // Frame 500 is out of reach from 0, where the search stops at 100. For frame 5 with 0 and 1
  // present, nothing follows, so the downward search passes 4, 3 and 2 and names 1.
  const Case cases[] = {
      {"numbered from 1", {1, 2, 3}, 0, 0, "the series starts at clip0001.BMP?"},
      {"end number past the last frame", {0, 1, 2}, 3, 0, "the series ends at clip0002.BMP?"},
      {"a gap", {0, 1, 3}, 2, 0, "a gap in the series: clip0003.BMP is there"},
      {"start past the last frame", {0, 1}, 5, 5, "the series ends at clip0001.BMP?"},
      {"nothing near", {500}, 0, 0, ""},
      {"no series at all", {}, 0, 0, ""},
  };
  for (const Case& c : cases) {
    TestFolder folder;
    for (int32_t n : c.present) folder.Write("clip" + FrameNumberText(n) + ".BMP", {1});
    // Asks for ".bmp" where the files were written as ".BMP", so the frames must be found whatever
    // their letter case.
    const SeriesFrameName name_of = [&](int32_t n) { return folder / ("clip" + FrameNumberText(n) + ".bmp"); };
    const std::string hint = MissingFrameHint(name_of, c.missing, c.first);
    EXPECT_TRUE(testing::SameFileNameText(hint, c.hint)) << c.what << ": " << hint;
  }
}

// Where the program can start elsewhere, the first hint says how; the others
// need no start.
TEST(MissingFrameHint, AdvisesTheStartWhereTheSeriesBeginsLater) {
  struct Case {
    std::vector<int32_t> present;
    int32_t missing, first;
    std::string hint;
  };
  // From 5 the upward search meets 12 first, so the advice is given 12, the number of the frame
  // found, not the one asked for. The last two cases get the same advice function and must not use
  // it.
  const Case cases[] = {
      {{1, 2, 3}, 0, 0, "the series starts at clip0001.BMP? start at 1"},
      {{12, 13}, 5, 5, "the series starts at clip0012.BMP? start at 12"},
      {{0, 1, 3}, 2, 0, "a gap in the series: clip0003.BMP is there"},
      {{0, 1}, 5, 5, "the series ends at clip0001.BMP?"},
  };
  const StartAdvice advice = [](int32_t n) { return "start at " + std::to_string(n); };
  for (const Case& c : cases) {
    TestFolder folder;
    for (int32_t n : c.present) folder.Write("clip" + FrameNumberText(n) + ".BMP", {1});
    // Holds the folder by reference, so it may be called only while this case's folder exists.
    const SeriesFrameName name_of = [&](int32_t n) { return folder / ("clip" + FrameNumberText(n) + ".bmp"); };
    const std::string hint = MissingFrameHint(name_of, c.missing, c.first, advice);
    EXPECT_TRUE(testing::SameFileNameText(hint, c.hint)) << hint;
  }
}

}  // namespace
}  // namespace shell
