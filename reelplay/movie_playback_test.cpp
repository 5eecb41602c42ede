// Playback timing and the window: the source frame of each kept frame
// recovered from the waits reelpack's pacing gives, and the window height
// that the index leaves open settled from the records.
#include "reelplay/movie_playback.h"

#include <gtest/gtest.h>

#include "shell/test_language.h"

#include <random>

#include "reelpack/pacing.h"
#include "reelplay/test_movie.h"

namespace reelplay {
namespace {

using testing::Bytes;

// Runs reelpack's pacing over series of random record costs and checks that
// the waits it writes lead back to the frames it kept.
TEST(SourceFrameOfWaitSum, RecoversTheFramesReelpackKept) {
  struct Case {
    uint32_t seed;
    int frames;
    int32_t cheapest, dearest;  // record costs
  };
  const Case cases[] = {
      {1, 400, 100, 1000},    // always kept, mostly shown early
      {2, 400, 1500, 3500},   // kept, sometimes early
      {3, 400, 2000, 9000},   // often dropped
      {4, 400, 100, 30000},   // anything
      {5, 50, 20000, 27000},  // long gaps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    std::mt19937 rng(c.seed);
    std::uniform_int_distribution<int32_t> cost(c.cheapest, c.dearest);
    reelpack::PacingState state;
    int64_t wait_sum = 0;
    int kept = 0, early = 0;
    for (int frame = 0; frame < c.frames; ++frame) {
      const reelpack::PacingDecision decision = reelpack::DecidePacing(state, frame, cost(rng));
      if (!decision.keep) continue;
      ASSERT_GE(decision.Wait(), 1);
      wait_sum += decision.Wait();
      reelpack::AdvancePacing(state, frame, decision);
      ++kept;
      early += decision.early;
      ASSERT_EQ(SourceFrameOfWaitSum(wait_sum), frame) << "wait sum " << wait_sum;
      // The frame is due at 2 (f + 1), or a tick before; the picture's end comes after it.
      EXPECT_GE(wait_sum, 2 * frame + 1);
      EXPECT_LE(wait_sum, 2 * frame + 2);
      EXPECT_GT(PictureEndTick(frame), wait_sum);
    }
    EXPECT_GT(kept, 0);
    if (c.seed == 1) {
      EXPECT_GT(early, 0);
    }
  }
}

TEST(SourceFrameOfWaitSum, SmallSums) {
  const std::pair<int64_t, int64_t> cases[] = {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {8, 3}, {241, 120}, {242, 120}};
  for (const auto& [sum, frame] : cases) EXPECT_EQ(SourceFrameOfWaitSum(sum), frame) << sum;
  EXPECT_EQ(PictureEndTick(118), 240);
  EXPECT_EQ(PictureEndTick(0), 4);
}

MovieFiles Files(const shell::TestFolder& folder) {
  MovieFiles files;
  MovieLocation location;
  EXPECT_EQ(LocateMovie(folder.path().string(), location), "");
  EXPECT_EQ(LoadMovieFiles(location, files), "");
  return files;
}

// Both heights that share a top line, at the screen's edge and in the middle.
TEST(ChooseWindowHeight, SettlesTheHeightTheMovieWasBuiltWith) {
  const shell::EnglishMessagesForTest english;  // how the height was found, in English
  const std::pair<int, int> windows[] = {{16, 64}, {16, 63}, {32, 212}, {16, 211}, {40, 16}, {40, 17}, {256, 120}};
  for (const auto& [width, height] : windows) {
    SCOPED_TRACE(::testing::Message() << width << " x " << height);
    shell::TestFolder folder;
    testing::SeriesPlan plan;
    plan.width = width;
    plan.height = height;
    plan.frames = 3;
    plan.noisy = {};
    plan.first_percent = 1;  // cheap enough to be kept at any size
    testing::WriteSeries(folder, plan);
    ASSERT_EQ(testing::BuildMovie(folder, plan), "");
    WindowChoice choice;
    ASSERT_EQ(ChooseWindowHeight(Files(folder), choice), "");
    ASSERT_GT(testing::IndexEntries(folder.Read("IDX00.DAT")).size(), 0u);
    EXPECT_EQ(choice.height, height);
    EXPECT_EQ(choice.row_bytes, width / 2);
    EXPECT_EQ(choice.top, (212 - height) / 2);
    // Height 16 has no neighbour of its top line; the others do, and the first record tells.
    EXPECT_NE(choice.how.find(height == 16 ? "only" : "record 0"), std::string::npos) << choice.how;
  }
}

TEST(PlayMovie, TimesEveryKeptFrameByItsWaits) {
  shell::TestFolder folder;
  testing::SeriesPlan plan;
  testing::WriteSeries(folder, plan);
  ASSERT_EQ(testing::BuildMovie(folder, plan), "");
  const std::vector<format::FrameEntry> entries = testing::IndexEntries(folder.Read("IDX00.DAT"));
  ASSERT_GE(entries.size(), 2u);

  PlayedMovie movie;
  int visits = 0;
  int last_page = -1;
  ASSERT_EQ(PlayMovie(Files(folder), movie,
                      [&](const KeptFrame& kept, const format::DecodedFrame& decoded, const uint8_t* page) {
                        EXPECT_EQ(kept.entry, visits);
                        EXPECT_NE(decoded.target_page, last_page);  // pages by turns
                        last_page = decoded.target_page;
                        EXPECT_NE(page, nullptr);
                        ++visits;
                        return std::string();
                      }),
            "");
  ASSERT_EQ(movie.frames.size(), entries.size());
  EXPECT_EQ(visits, static_cast<int>(entries.size()));
  int64_t tick = 0;
  for (size_t k = 0; k < entries.size(); ++k) {
    tick += entries[k].wait;
    EXPECT_EQ(movie.frames[k].wait, entries[k].wait);
    EXPECT_EQ(movie.frames[k].shown_tick, tick);
    EXPECT_EQ(movie.frames[k].position, entries[k].position);
    if (k + 1 < entries.size()) {
      EXPECT_EQ(movie.frames[k].record_length, entries[k + 1].position - entries[k].position);
    }
  }
  EXPECT_TRUE(movie.source_frames_rise);
  EXPECT_EQ(movie.end_tick, 2 * (movie.frames.back().source_frame + 2));
  // The noisy pair needs more than its ticks: something was dropped.
  EXPECT_LT(static_cast<int64_t>(movie.frames.size()), movie.frames.back().source_frame + 1);
}

TEST(PlayMovie, AVisitorsMessageStopsThePlayback) {
  shell::TestFolder folder;
  testing::SeriesPlan plan;
  testing::WriteSeries(folder, plan);
  ASSERT_EQ(testing::BuildMovie(folder, plan), "");
  PlayedMovie movie;
  int visits = 0;
  EXPECT_EQ(PlayMovie(Files(folder), movie,
                      [&](const KeptFrame&, const format::DecodedFrame&, const uint8_t*) {
                        return ++visits == 2 ? std::string("enough") : std::string();
                      }),
            "enough");
  EXPECT_EQ(visits, 2);
}

}  // namespace
}  // namespace reelplay
