// The report's figures: frames shown per second and where they fall below 15,
// runs of numbers, record sizes, and the report's lines for a movie.
#include "reelplay/movie_report.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "shell/command_line_text.h"
#include "shell/test_language.h"

namespace reelplay {
namespace {

// A movie whose kept frames are shown at these ticks, records of these lengths.
PlayedMovie Movie(const std::vector<int64_t>& ticks, const std::vector<int32_t>& lengths = {}) {
  PlayedMovie movie;
  int64_t before = 0;
  for (size_t k = 0; k < ticks.size(); ++k) {
    KeptFrame frame;
    frame.entry = static_cast<int>(k);
    frame.shown_tick = ticks[k];
    frame.wait = static_cast<int>(ticks[k] - before);
    frame.source_frame = SourceFrameOfWaitSum(ticks[k]);
    frame.record_length = k < lengths.size() ? lengths[k] : 100;
    before = ticks[k];
    movie.frames.push_back(frame);
  }
  if (!ticks.empty()) movie.end_tick = PictureEndTick(movie.frames.back().source_frame);
  movie.window = WindowChoice{138, 37, 92, "test"};
  return movie;
}

std::vector<int64_t> EveryNthTick(int64_t from, int64_t to, int64_t step) {
  std::vector<int64_t> ticks;
  for (int64_t t = from; t <= to; t += step) ticks.push_back(t);
  return ticks;
}

TEST(FramesShownPerSecond, CountsFramesByTheTickTheyAreShown) {
  const shell::EnglishMessagesForTest english;  // the English texts below
  // 29 frames in second 0, 6 in second 1, then one every 3 ticks to the end at 3.5 s.
  std::vector<int64_t> ticks = EveryNthTick(2, 60, 2);             // ticks 2..58 in second 0, 60 in second 1
  for (int64_t t : EveryNthTick(70, 110, 10)) ticks.push_back(t);  // second 1: 60, 70, ..., 110
  for (int64_t t : EveryNthTick(123, 207, 3)) ticks.push_back(t);  // 19 in second 2, 10 in second 3
  const PlayedMovie movie = Movie(ticks);
  const std::vector<SecondOfPlay> seconds = FramesShownPerSecond(movie);
  ASSERT_EQ(movie.end_tick, 2 * (103 + 2));
  ASSERT_EQ(seconds.size(), 4u);
  EXPECT_EQ(seconds[0].frames, 29);
  EXPECT_EQ(seconds[1].frames, 6);
  EXPECT_EQ(seconds[2].frames, 19);
  EXPECT_EQ(seconds[3].frames, 10);
  EXPECT_EQ(seconds[3].ticks, 30);
  EXPECT_TRUE(seconds[3].Judged());
  EXPECT_DOUBLE_EQ(seconds[3].Rate(), 20.0);

  const std::string report = MovieReport(MovieFiles{}, movie);
  EXPECT_NE(report.find("BELOW 15 frames a second in 1 second: 1 (1s: 6.0)"), std::string::npos) << report;
  EXPECT_NE(report.find("0s:29 1s:6 2s:19 3s:10 (in 0.500 s)"), std::string::npos) << report;
}

TEST(FramesShownPerSecond, AShortLastSecondIsNotJudged) {
  const shell::EnglishMessagesForTest english;  // the English texts below
  std::vector<int64_t> ticks = EveryNthTick(2, 60, 2);
  ticks.push_back(62);  // source frame 30: the picture ends at tick 64, 4 ticks into second 1
  const PlayedMovie movie = Movie(ticks);
  const std::vector<SecondOfPlay> seconds = FramesShownPerSecond(movie);
  ASSERT_EQ(seconds.size(), 2u);
  EXPECT_EQ(seconds[1].ticks, 4);
  EXPECT_FALSE(seconds[1].Judged());
  EXPECT_NE(MovieReport(MovieFiles{}, movie).find("never below 15 frames a second"), std::string::npos);
}

TEST(NumberRuns, JoinsConsecutiveNumbers) {
  EXPECT_EQ(NumberRuns({}, 5), "");
  EXPECT_EQ(NumberRuns({4}, 5), "4");
  EXPECT_EQ(NumberRuns({0, 1, 2, 4, 5, 7, 9, 10, 11}, 5), "0-2, 4-5, 7, 9-11");
  EXPECT_EQ(NumberRuns({1, 3, 5, 7}, 2), "1, 3, ...");
}

TEST(MeasureRecords, SmallestMedianLargest) {
  RecordSizes odd = MeasureRecords(Movie({2, 4, 6}, {500, 90, 700}));
  EXPECT_EQ(odd.smallest, 90);
  EXPECT_EQ(odd.smallest_entry, 1);
  EXPECT_EQ(odd.median, 500);
  EXPECT_EQ(odd.largest, 700);
  EXPECT_EQ(odd.largest_entry, 2);
  RecordSizes even = MeasureRecords(Movie({2, 4, 6, 8}, {10, 40, 21, 1000}));
  EXPECT_EQ(even.median, 30);  // (21 + 40) / 2 rounded down
  EXPECT_EQ(even.largest_entry, 3);
}

TEST(MovieReport, NamesDroppedFramesTheRangeAndTheSound) {
  const shell::EnglishMessagesForTest english;  // the English texts below
  // Kept: source frames 0, 1, 4 (2 and 3 dropped), 5.
  PlayedMovie movie = Movie({2, 4, 10, 12}, {1000, 2000, 3000, 4000});
  MovieFiles files;
  files.index_path = "m/IDX00.DAT";
  files.movie.present = true;
  files.movie.paths = {"m/mov.bin"};
  files.movie.bytes.resize(12582912 + 5);
  files.sound.present = true;
  files.sound.paths = {"m/wav.bin"};
  files.sound.bytes.resize(15700);  // 1 s; the picture ends at 2 × (5 + 2) = 14 ticks
  const std::string report = MovieReport(files, movie);
  EXPECT_NE(report.find("4 kept, 2 dropped of source frames 0-5"), std::string::npos) << report;
  EXPECT_NE(report.find("dropped: 2-3"), std::string::npos) << report;
  EXPECT_NE(report.find("stream   12,582,917 bytes, 100.0 % of the 12 MiB range (12,582,912 bytes): BEYOND it by 5 bytes\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("sound longer by 0.767 s (46.0 ticks)"), std::string::npos) << report;
  EXPECT_NE(report.find("184 x 138 pixels at column 72, line 37"), std::string::npos) << report;
  EXPECT_NE(report.find("smallest 1,000 (kept frame 0), median 2,500, largest 4,000 (kept frame 3)"), std::string::npos) << report;
}

// Every line of the report in each language: a label and its text from one
// column on, or a line going on from the one above that starts there (the
// seconds' list a step further in); English and Japanese each in its own
// words throughout.
TEST(MovieReport, KeepsItsColumnsInEitherLanguage) {
  PlayedMovie movie = Movie({2, 4, 10, 12}, {1000, 2000, 3000, 4000});
  movie.source_frames_rise = false;
  MovieFiles files;
  files.index_path = "m/IDX00.DAT";
  files.movie.present = files.movie.from_pieces = true;
  files.movie.paths = {"m/mov00.BIN", "m/mov01.BIN"};
  files.movie.bytes.resize(12582912 + 5);
  files.sound.present = true;
  files.sound.paths = {"m/wav.bin"};
  files.sound.bytes.resize(100);
  files.notes = {"m/mov02.BIN (and any later piece) is beyond the 2 the index counts: not read"};
  struct Case {
    shell::MessageLanguage language;
    size_t column;
    std::string movie_line;
  };
  const Case cases[] = {
      {shell::MessageLanguage::kJapanese, 11, "動画       m/IDX00.DAT、動画のピース 2 個（m/mov00.BIN ...）"},
      {shell::MessageLanguage::kEnglish, 9, "movie    m/IDX00.DAT with 2 movie pieces (m/mov00.BIN ...)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    std::optional<shell::EnglishMessagesForTest> english;
    std::optional<shell::JapaneseMessagesForTest> japanese;
    if (c.language == shell::MessageLanguage::kEnglish) {
      english.emplace();
    } else {
      japanese.emplace();
    }
    const std::string report = MovieReport(files, movie);
    EXPECT_EQ(report.substr(0, report.find('\n')), c.movie_line);
    std::istringstream lines(report);
    std::string line;
    int labels = 0;
    while (std::getline(lines, line)) {
      const size_t text = line.find_first_not_of(' ', line[0] == ' ' ? 0 : line.find(' '));
      ASSERT_NE(text, std::string::npos) << line;
      const size_t column = shell::TerminalColumns(line.substr(0, text));
      const bool seconds = line[0] == ' ' && line.find("s:") == text + 1;
      EXPECT_EQ(column, c.column + (seconds ? 2 : 0)) << line;
      if (line[0] != ' ') ++labels;
    }
    EXPECT_EQ(labels, 8) << report;  // movie, window, frames, timing, records, stream, pieces, sound
    if (c.language == shell::MessageLanguage::kEnglish) {
      EXPECT_TRUE(shell::IsAscii(report)) << report;
    }
  }
}

}  // namespace
}  // namespace reelplay
