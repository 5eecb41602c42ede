#include "shell/series_end.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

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

TEST(FrameNumberInName, ReadsTheFourDigitsInFrontOfTheExtension) {
  struct Case {
    std::string_view name;
    std::optional<int32_t> number;
  };
  const Case cases[] = {
      {"/shots/clip0042.bmp", 42},
      {"0000.S05", 0},
      {"clip9999.bmp  ", 9999},      // trailing blanks are not part of the name
      {"clip00a1.bmp", std::nullopt},
      {"clip42.bmp", std::nullopt},  // the characters there are "ip42"
      {"042.bmp", std::nullopt},     // too short
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FrameNumberInName(c.name), c.number) << c.name;
}

TEST(SeriesAround, ReachesFromGapToGap) {
  struct Case {
    std::vector<int32_t> present;
    int32_t chosen;
    std::optional<SeriesSpan> span;
  };
  const Case cases[] = {
      {{0, 1, 2, 3}, 2, SeriesSpan{0, 3}},
      {{1, 2, 3, 5, 6}, 2, SeriesSpan{1, 3}},  // numbered from 1; the gap at 4 ends it
      {{1, 2, 3, 5, 6}, 6, SeriesSpan{5, 6}},  // the run after the gap
      {{7}, 7, SeriesSpan{7, 7}},
      {{0, 1}, 2, std::nullopt},  // the chosen frame is not there
      {{9998, 9999}, 9998, SeriesSpan{9998, 9999}},
  };
  for (const Case& c : cases) {
    const TestFolder folder;
    for (int32_t n : c.present) folder.Write("clip" + FrameNumberText(n) + ".bmp", {1});
    EXPECT_EQ(SeriesAround([&](int32_t n) { return folder / ("clip" + FrameNumberText(n) + ".bmp"); }, c.chosen),
              c.span)
        << c.present.size() << " frames, chosen " << c.chosen;
  }
}

}  // namespace
}  // namespace shell
