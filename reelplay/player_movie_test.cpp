// The player window's movie: any kept frame drawn on demand, in any order,
// equals the picture the one pass of the command line shows; the screen at
// a tick follows the waits; a movie that cannot be played gives the command
// line's message.
#include "reelplay/player_movie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "reelplay/play_run.h"
#include "reelplay/test_movie.h"

namespace reelplay {
namespace {

using testing::Bytes;

// The expected pictures and frame list that PlayerMovie is checked against; pictures[k] belongs to
// movie.frames[k].
struct Reference {
  std::vector<ScreenPicture> pictures;  // per kept frame, as the one pass shows them
  PlayedMovie movie;
};

Reference PlayOnce(const std::string& folder) {
  Reference reference;
  MovieLocation location;
  MovieFiles files;
  // EXPECT and not ASSERT, since an ASSERT returns from the function without a value and so only
  // compiles where the result is void.
  EXPECT_EQ(LocateMovie(folder, location), "");
  EXPECT_EQ(LoadMovieFiles(location, files), "");
  EXPECT_EQ(PlayMovie(files, reference.movie,
                      [&](const KeptFrame&, const format::DecodedFrame& decoded, const uint8_t* page) {
                        ScreenPicture picture;
                        ShowPage(page, decoded.palette, picture);
                        reference.pictures.push_back(picture);
                        return std::string();
                      }),
            "");
  return reference;
}

// The pixels are entries of the colours, so the same pixels under another palette are a different
// screen.
bool Same(const ScreenPicture& a, const ScreenPicture& b) { return a.colours == b.colours && a.pixels == b.pixels; }

// A movie of more kept frames than lie between two saved decoder states.
class LongMovie : public ::testing::Test {
 protected:
  void SetUp() override {
    plan_.frames = 80;
    plan_.width = 64;
    plan_.height = 32;
    plan_.noisy = {20, 21, 50, 51};
    plan_.palette_change_at = 40;
    testing::WriteSeries(folder_, plan_);
    ASSERT_EQ(testing::BuildMovie(folder_, plan_), "");
    reference_ = PlayOnce(folder_.path().string());
    // The plan counts source frames, but the tests step through kept ones. They go to kept frame 2
    // × 32 + 1 = 65 by number, so more than 65 pictures are needed.
    ASSERT_GT(reference_.pictures.size(), 2 * kSnapshotSpacing + 1);
    ASSERT_EQ(player_.Load(folder_.path().string()), "");
  }
  shell::TestFolder folder_;
  testing::SeriesPlan plan_;
  Reference reference_;
  PlayerMovie player_;
};

TEST_F(LongMovie, EveryKeptFrameInAnyOrderEqualsTheOnePass) {
  const size_t n = reference_.pictures.size();
  std::vector<size_t> order;
  for (size_t k = 0; k < n; ++k) order.push_back(k);            // forward, as playback goes
  // The condition reads k before lowering it, so the loop ends after 0 although k is unsigned.
  for (size_t k = n; k-- > 0;) order.push_back(k);              // backward, a snapshot each time
  std::vector<size_t> shuffled(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n));
  // The fixed seed gives the same jumps in each run, so a failure can be repeated.
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  order.insert(order.end(), shuffled.begin(), shuffled.end());  // slider jumps
  ScreenPicture picture;
  for (size_t k : order) {
    ASSERT_EQ(player_.DrawKeptFrame(k, picture), "");
    ASSERT_TRUE(Same(picture, reference_.pictures[k])) << "kept frame " << k;
  }
  EXPECT_NE(player_.DrawKeptFrame(n, picture), "");
}

TEST_F(LongMovie, AJumpDecodesFewerRecordsThanTheSpacing) {
  ScreenPicture picture;
  const size_t last = reference_.pictures.size() - 1;
  // Going to the last frame first decodes each record once, as loading does not count, and leaves
  // the saved states that the steps below jump to.
  ASSERT_EQ(player_.DrawKeptFrame(last, picture), "");
  EXPECT_EQ(player_.RecordsDecoded(), static_cast<int64_t>(last + 1));
  struct Step {
    size_t to;
    int64_t records;
  };
  // The steps depend on their order, as each starts where the one before left the decoder. Frame
  // 35 takes records 32 to 35, then 36 takes one. From there to 65 would be 29 records, but the
  // state saved before 64 leaves two.
  const Step steps[] = {
      {kSnapshotSpacing + 3, 4},      // back: from the saved state before kSnapshotSpacing
      {kSnapshotSpacing + 4, 1},      // the next frame: one record
      {kSnapshotSpacing + 4, 0},      // the same frame again: none
      {2 * kSnapshotSpacing + 1, 2},  // forward past a saved state: from that state
      {0, 1},
  };
  for (const Step& step : steps) {
    const int64_t before = player_.RecordsDecoded();
    ASSERT_EQ(player_.DrawKeptFrame(step.to, picture), "");
    EXPECT_EQ(player_.RecordsDecoded() - before, step.records) << "to " << step.to;
    EXPECT_TRUE(Same(picture, reference_.pictures[step.to]));
  }
}

TEST_F(LongMovie, TheScreenAtATickIsTheLastKeptFrameShownByThen) {
  const std::vector<KeptFrame>& frames = reference_.movie.frames;
  // A first frame shown after tick 0 leaves a black stretch to test and keeps the tick before it
  // from being negative.
  ASSERT_GT(frames.front().shown_tick, 0);
  ScreenPicture picture;
  // Black before the first kept frame.
  EXPECT_EQ(player_.KeptFrameAtTick(frames.front().shown_tick - 1), kNoKeptFrame);
  ASSERT_EQ(player_.DrawTick(0, picture), "");
  EXPECT_TRUE(Same(picture, ScreenPicture{}));
  for (size_t k = 0; k < frames.size(); ++k) {
    const int64_t from = frames[k].shown_tick;
    // A kept frame's last tick is the one before its successor: shown at 6 and followed at 12, it
    // holds ticks 6 to 11. The last one stays up to end_tick. Checking both ends catches a search
    // that is off by one.
    const int64_t to = k + 1 < frames.size() ? frames[k + 1].shown_tick - 1 : reference_.movie.end_tick;
    ASSERT_LE(from, to);
    for (int64_t tick : {from, to}) {
      EXPECT_EQ(player_.KeptFrameAtTick(tick), static_cast<int>(k)) << "tick " << tick;
      ASSERT_EQ(player_.DrawTick(tick, picture), "");
      EXPECT_TRUE(Same(picture, reference_.pictures[k])) << "tick " << tick;
    }
  }
  EXPECT_EQ(player_.EndTick(), reference_.movie.end_tick);
}

// The message of the command line's run over the same argument.
std::string CommandLineMessage(const std::string& argument) {
  PlaySettings settings;
  settings.movie = argument;
  shell::FakePort port;
  shell::Tool tool(kProgramName, shell::kSmallProgramWorkSlots, port);
  std::string report;
  // Only the text shown through the port matters here, so the run's result and report are left
  // unread.
  RunPlay(settings, tool, report);
  return port.LastText();
}

TEST(PlayerMovieLoad, RefusesWhatTheCommandLineRefusesWithItsMessage) {
  shell::TestFolder folder;
  testing::SeriesPlan plan;
  testing::WriteSeries(folder, plan);
  ASSERT_EQ(testing::BuildMovie(folder, plan), "");
  const Bytes stream = folder.Read("mov.bin");
  const Bytes index = folder.Read("IDX00.DAT");
  struct Case {
    const char* what;
    Bytes stream, index;
  };
  Bytes cut = stream;
  cut.pop_back();
  Bytes zero_wait = index;
  // The first entry starts right after the header, and its first byte becomes 0.
  zero_wait[format::kIndexHeaderBytes] = 0;
  Bytes no_frames(index.begin(), index.begin() + format::kIndexHeaderBytes + format::kFrameEntryBytes);
  const Case cases[] = {
      {"stream cut short", cut, index},
      {"a zero wait", stream, zero_wait},
      {"only the end entry", {}, no_frames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so no file of the case before is left in it.
    shell::TestFolder damaged;
    damaged.Write("mov.bin", c.stream);
    damaged.Write("IDX00.DAT", c.index);
    const std::string expected = CommandLineMessage(damaged.path().string());
    // Guards the comparison below: if the command line gave no message, two empty strings would
    // pass as equal.
    ASSERT_NE(expected.find(':'), std::string::npos) << expected;
    PlayerMovie player;
    EXPECT_EQ(player.Load(damaged.path().string()), expected);
    EXPECT_EQ(player.KeptFrames(), 0u);
  }
  PlayerMovie player;
  const std::string nowhere = (folder.path() / "nowhere").string();
  EXPECT_EQ(player.Load(nowhere), CommandLineMessage(nowhere));
}

TEST(PlayerMovieLoad, HoldsTheSoundWhenThereIsOne) {
  shell::TestFolder folder;
  testing::SeriesPlan plan;
  testing::WriteSeries(folder, plan);
  ASSERT_EQ(testing::BuildMovie(folder, plan), "");
  PlayerMovie player;
  ASSERT_EQ(player.Load(folder.path().string()), "");
  EXPECT_TRUE(player.Sound().empty());
  const Bytes sound = testing::SoundBytes(1234);
  folder.Write("wav.bin", sound);
  // The same player loads again, this time through a file in the folder, so the second load also
  // has to replace what the first one held.
  ASSERT_EQ(player.Load(folder / "mov.bin"), "");
  // With both ends given, std::equal also requires equal lengths.
  EXPECT_TRUE(std::equal(player.Sound().begin(), player.Sound().end(), sound.begin(), sound.end()));
}

TEST(SoundSampleAtTick, FollowsTheSoundRate) {
  EXPECT_EQ(SoundSampleAtTick(0), 0);
  EXPECT_EQ(SoundSampleAtTick(1), 261);  // 15,700 / 60 = 261.67
  // Tick 3 is exact, 47,100 / 60, because the product is formed before the division; tripling the
  // rounded 261 of tick 1 would give 783.
  EXPECT_EQ(SoundSampleAtTick(3), 785);
  EXPECT_EQ(SoundSampleAtTick(60), 15700);
}

}  // namespace
}  // namespace reelplay
