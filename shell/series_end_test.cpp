#include "shell/series_end.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/test_folder.h"
#include "shell/text.h"

namespace shell {
namespace {

TEST(FindSeriesEnd, StopsBeforeTheFirstGap) {
  struct Case {
    std::vector<int32_t> present;  // frame numbers written as "clipNNNN.bmp"
    int32_t first;
    int32_t end;
  };
  const Case cases[] = {
      {{0, 1, 2, 3}, 0, 3},
      {{0, 1, 2, 4, 5}, 0, 2},  // the gap at 3 ends the series
      {{0, 1, 2, 4, 5}, 4, 5},  // from a later start
      {{1, 2}, 0, 0},           // no first frame: the run reports it
      {{0}, 0, 0},
      {{9997, 9998, 9999}, 9997, 9999},  // no number beyond four digits
  };
  for (const Case& c : cases) {
    const TestFolder folder;
    for (int32_t n : c.present) folder.Write("clip" + FrameNumberText(n) + ".bmp", {1});
    const int32_t end =
        FindSeriesEnd([&](int32_t n) { return folder / ("clip" + FrameNumberText(n) + ".bmp"); }, c.first);
    EXPECT_EQ(end, c.end) << c.present.size() << " frames from " << c.first;
  }
}

TEST(FindSeriesEnd, FindsNamesInAnyLetterCaseAndCountsFramesThatCannotBeRead) {
  const TestFolder folder;
  folder.Write("CLIP0000.BMP", {1});
  folder.Write("clip0001.bmp", {1});
  std::filesystem::create_directory(folder.path() / "clip0002.bmp");  // there, but not a file to read
  folder.Write("clip0003.bmp", {1});
  EXPECT_EQ(FindSeriesEnd([&](int32_t n) { return folder / ("clip" + FrameNumberText(n) + ".bmp"); }, 0), 3);
  EXPECT_EQ(FindSeriesEnd([&](int32_t n) { return folder / ("nothing/clip" + FrameNumberText(n) + ".bmp"); }, 0), 0);
}

}  // namespace
}  // namespace shell
