/*
 * Checks the palette order search against a plain reference encoder and search that give the
 * expected costs and frames. MakeScene builds seeded pixel windows. The cost tests prepare a trial
 * frame, then a round on it, and only then ask for trial costs; the search tests wrap the same
 * pixels into S05 images and compare what OrderPalette leaves in the image and in the current
 * window. Further tests pin the tie rule, the stop conditions, independence from the thread count,
 * and the small permutation and map helpers. Scenes follow from their seeds, so a failure can be
 * repeated from its trace.
 */
#include "reelpack/palette_order.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

#include "reelpack/reference/plain_movie.h"
#include "reelpack/frame_encoder.h"
#include "reelpack/search_workspace.h"
#include "reelpack/test_frames.h"
#include "reelpack/trial_cost.h"

namespace reelpack {
namespace {

using testing::Changed;
using testing::MakeS05;
using testing::RandomWindow;

// A frame with its two references, as the run hands them to the search.
struct Scene {
  format::WindowGeometry g;
  // Window pixels only, two to a byte and without a palette; MakeS05 wraps the frame into an image
  // when a search needs one.
  std::vector<uint8_t> frame, shown, older;
};

// How the frame relates to its references, which decides the commands the encoder can profit from.
enum class Kind { kFirstFrame, kSameReferences, kMoving, kBandFromShown, kLongLiterals };

// One generator is drawn from in a fixed order, so inserting a draw changes every later window of
// the scene. kLongLiterals draws nothing and uses only whether the seed is odd.
Scene MakeScene(const format::WindowGeometry& g, Kind kind, uint32_t seed) {
  std::mt19937 rng(seed);
  Scene s{g, {}, {}, {}};
  const size_t size = static_cast<size_t>(g.Bytes());
  switch (kind) {
    case Kind::kFirstFrame:
      s.older.assign(size, 0);
      s.shown.assign(size, 0);
      s.frame = Changed(std::vector<uint8_t>(size, 0), rng, 30, 6);
      break;
    case Kind::kSameReferences:
      s.older = RandomWindow(g, rng, 5);
      s.shown = s.older;
      s.frame = Changed(s.older, rng, 20, 6);
      break;
    case Kind::kMoving:
      s.older = RandomWindow(g, rng, 6);
      s.shown = Changed(s.older, rng, 15, 6);
      s.frame = Changed(s.shown, rng, 15, 6);
      break;
    case Kind::kBandFromShown: {
      // The lower rows changed completely from older to shown and the frame
      // keeps shown there: copying that band from the other page pays.
      s.older = RandomWindow(g, rng, 6);
      s.shown = s.older;
      std::vector<uint8_t> fresh = RandomWindow(g, rng, 6);
      // With 480 bytes the band starts at byte 160: bytes 0 to 159 stay equal in both references
      // and the rest of shown is fresh.
      size_t band = size / 3;
      std::copy(fresh.begin() + static_cast<long>(band), fresh.end(), s.shown.begin() + static_cast<long>(band));
      s.frame = Changed(s.shown, rng, 3, 6);
      break;
    }
    case Kind::kLongLiterals: {
      // No run of 3 agreeing bytes but two: with full rows, the literal run
      // between them (seed odd) or after the second (seed even) is one byte
      // short of, or exactly, the first forced address command.
      s.older.assign(size, 0x00);
      s.shown.assign(size, 0x00);
      s.frame.resize(size);
      // The bytes alternate between 0x10 and 0x21, so none equals the zero references and no two
      // neighbours are alike.
      for (size_t i = 0; i < size; ++i) s.frame[i] = static_cast<uint8_t>(0x10 + (i % 2) * 0x11);
      // An odd seed puts the second run at 16130, which leaves bytes 3 to 16129, 16127 literals,
      // between the runs. An even seed puts it so that 16128 bytes follow it in a full-screen
      // window.
      size_t second = seed % 2 ? 3 + 16127 : static_cast<size_t>(format::kScreenPixelBytes) - 16128 - 3;
      for (size_t at : {size_t{0}, second}) {
        // The bound on i drops the second run in windows too small to reach it, so those scenes
        // have only the run at byte 0.
        for (size_t i = at; i < at + 3 && i < size; ++i) s.frame[i] = 0x00;
      }
      break;
    }
  }
  return s;
}

// The frame's window remapped for a trial, as the plain search builds it.
std::vector<uint8_t> Remapped(const Scene& s, int c, std::span<const int> perm) {
  // The map is built once for the trial and then looked up per byte; the scene stays untouched, so
  // several levels can be tried on it. An empty perm (level 0) gives the identity.
  PixelByteMap bytes = MakePixelByteMap(RoundPaletteMap(c, perm));
  std::vector<uint8_t> out(s.frame.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = bytes[s.frame[i]];
  return out;
}

// Gets a trial's expected cost by really encoding the remapped window and discarding the record. A
// zero palette is enough here, because TrialCost is given no palette and still has to reach the
// same number.
int32_t PlainCost(const Scene& s, const std::vector<uint8_t>& current, int32_t limit, bool* copied = nullptr) {
  std::vector<uint8_t> base(static_cast<size_t>(format::kScreenPixelBytes)), out(static_cast<size_t>(format::kMaxRecordBytes));
  int32_t cost = 0;
  FrameWindows windows{current.data(), s.shown.data(), s.older.data(), base.data()};
  std::array<uint8_t, format::kPaletteBytes> palette{};
  reelpack::reference::EncodeFrame(s.g, windows, 1, palette, out, cost, limit);
  // A nonzero copy line in the record means that the encoder chose to copy a band.
  if (copied) *copied = out[format::kCopyLineOffset] != 0;
  return cost;
}

// Compares 5 sizes, 5 kinds, 2 seeds and 5 levels, 250 trials in all. The two repeats take
// consecutive seeds, one odd and one even, so kLongLiterals meets both of its layouts at each
// size.
TEST(TrialCost, EqualsTheEncodersCostOnRandomWindows) {
  const std::array<std::pair<int, int>, 5> sizes = {{{184, 138}, {256, 212}, {16, 16}, {130, 30}, {256, 24}}};
  const std::array<Kind, 5> kinds = {Kind::kFirstFrame, Kind::kSameReferences, Kind::kMoving, Kind::kBandFromShown,
                                     Kind::kLongLiterals};
  // These three are reused for all scenes, as in a run, so anything left over from an earlier
  // frame or round can show up as a wrong cost.
  auto frame = std::make_unique<TrialFrame>();
  auto round = std::make_unique<TrialRound>();
  auto scratch = std::make_unique<TrialScratch>();
  int copies = 0;
  uint32_t seed = 1;
  for (auto [w, h] : sizes) {
    format::WindowGeometry g = format::MakeWindowGeometry(w, h);
    for (Kind kind : kinds) {
      for (int repeat = 0; repeat < 2; ++repeat, ++seed) {
        Scene s = MakeScene(g, kind, seed);
        PrepareTrialFrame(g, s.frame.data(), s.shown.data(), s.older.data(), *frame);
        std::mt19937 rng(seed);
        for (int level : {0, 1, 2, 3, 4}) {
          // Draws one of the 200 rounds. Round 57 at level 4, for example, gives 57 mod 12 + 1 =
          // 10, the window of indices 10 to 13.
          int c = RoundWindowStart(static_cast<int>(rng() % 200), level);
          PrepareTrialRound(*frame, c, level, *round);
          std::vector<int> perm(static_cast<size_t>(level));
          NthPermutation(static_cast<int64_t>(rng() % static_cast<uint32_t>(PermutationCount(level))), perm);
          bool copied = false;
          int32_t plain = PlainCost(s, Remapped(s, c, perm), kNoCostLimit, &copied);
          copies += copied ? 1 : 0;
          SCOPED_TRACE(::testing::Message() << w << "x" << h << " kind " << static_cast<int>(kind) << " seed "
                                            << seed << " level " << level);
          EXPECT_EQ(TrialCost(*frame, *round, perm, kNoCostLimit, *scratch), plain);
          // Below the limit the cost is exact; at or above it the trial is lost.
          EXPECT_EQ(TrialCost(*frame, *round, perm, plain + 1, *scratch), plain);
          EXPECT_GE(TrialCost(*frame, *round, perm, plain, *scratch), plain);
          // A limit far under the true cost lets the trial be given up early. With a plain cost of
          // 1000 the limit is 501, and whatever comes back must not be below 501, or a lost trial
          // would look like a winner.
          EXPECT_GE(TrialCost(*frame, *round, perm, plain / 2 + 1, *scratch), plain / 2 + 1);
        }
      }
    }
  }
  // Without a copied band in the scenes, the equalities above would say nothing about the cost of
  // copying.
  EXPECT_GT(copies, 0) << "no scene made the encoder copy a band";
}

// The plain search's checks (one after every trial) that the fast search
// makes too: the last trial of each batch.
std::vector<std::pair<int, int64_t>> BatchEnds(const std::vector<std::pair<int, int64_t>>& every_trial, int level) {
  std::vector<std::pair<int, int64_t>> ends;
  const int64_t count = PermutationCount(level);
  for (auto [r, g] : every_trial) {
    // At level 6 with batches of 256, trials 255, 511 and 719 remain. Up to level 3 a round fits
    // in one batch, so just its last trial stays, number 5 of 0 to 5 at level 3.
    if (g == count - 1 || g % kTrialBatch == kTrialBatch - 1) ends.emplace_back(r, g);
  }
  return ends;
}

// Runs the plain search and the fast one in each of its ways on the same
// frame and compares everything they leave: the frame, its window and the
// checks (all of them for the full search, the first ones when it stops at
// the fixed point).
void ExpectSameSearch(const Scene& s, int level, int threads) {
  // The search rewrites the image in place, so the plain search and each fast one start from an
  // image of their own.
  std::vector<uint8_t> plain_file = MakeS05(s.g, s.frame);
  std::vector<uint8_t> plain_current(static_cast<size_t>(format::kScreenPixelBytes));
  std::vector<uint8_t> base(static_cast<size_t>(format::kScreenPixelBytes)), scratch(static_cast<size_t>(format::kMaxRecordBytes));
  std::vector<std::pair<int, int64_t>> plain_checks;
  ASSERT_TRUE(reelpack::reference::OrderPalette(s.g, plain_file, s.shown.data(), s.older.data(), base.data(), level,
                                     plain_current.data(), scratch, [&](int r, int64_t g) {
                                       plain_checks.emplace_back(r, g);
                                       return true;
                                     }));
  const std::vector<std::pair<int, int64_t>> expected_checks = BatchEnds(plain_checks, level);
  // One search object serves all four option settings, so a workspace that carried state from one
  // run into the next would be noticed too.
  PaletteSearch search(threads);
  for (bool stop : {false, true}) {
    for (bool share : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "stop " << stop << " share " << share);
      search.options = {.stop_at_fixed_point = stop, .share_prefixes = share};
      std::vector<uint8_t> fast_file = MakeS05(s.g, s.frame);
      std::vector<uint8_t> fast_current(static_cast<size_t>(format::kScreenPixelBytes));
      std::vector<std::pair<int, int64_t>> fast_checks;
      ASSERT_TRUE(OrderPalette(search, s.g, fast_file, s.shown.data(), s.older.data(), level, fast_current.data(),
                               [&](int r, int64_t g) {
                                 fast_checks.emplace_back(r, g);
                                 return true;
                               }));
      // The whole image is compared, palette and pixels. This holds for the early stop as well,
      // since the rounds it leaves out would not have changed the frame.
      EXPECT_EQ(fast_file, plain_file);
      EXPECT_EQ(fast_current, plain_current);
      if (stop) {
        // The length is asserted first because std::equal reads as many expected checks as there
        // are fast ones and would run past the end of a shorter list.
        ASSERT_LE(fast_checks.size(), expected_checks.size());
        EXPECT_TRUE(std::equal(fast_checks.begin(), fast_checks.end(), expected_checks.begin()));
      } else {
        EXPECT_EQ(fast_checks, expected_checks);
      }
    }
  }
}

// Levels end at 3 because the plain search tries every permutation in full: 200 rounds of 6 trials
// are already 1200 for each scene, and level 4 would take 4800.
TEST(OrderPalette, FastSearchEqualsThePlainSearch) {
  const std::array<Kind, 4> kinds = {Kind::kFirstFrame, Kind::kMoving, Kind::kBandFromShown, Kind::kSameReferences};
  uint32_t seed = 100;
  for (auto [w, h] : std::array<std::pair<int, int>, 2>{{{40, 24}, {256, 16}}}) {
    format::WindowGeometry g = format::MakeWindowGeometry(w, h);
    for (Kind kind : kinds) {
      for (int level : {0, 1, 2, 3}) {
        for (int threads : {1, 2}) {
          SCOPED_TRACE(::testing::Message() << w << "x" << h << " kind " << static_cast<int>(kind) << " level "
                                            << level << " threads " << threads);
          // Each call gets a new seed, so one and two threads see different scenes here; both are
          // measured against the plain search, not against each other.
          ExpectSameSearch(MakeScene(g, kind, ++seed), level, threads);
        }
      }
    }
  }
}

TEST(EvaluateTrials, BatchesSharedWithTheHelperGiveTheEarliestCheapest) {
  // Level 6: 720 trials, evaluated in batches of 256 by one thread and by two.
  format::WindowGeometry g = format::MakeWindowGeometry(184, 40);
  Scene s = MakeScene(g, Kind::kMoving, 77);
  const int level = 6;
  // Level 6 has 16 - 6 = 10 window positions; these are the first, a middle one and the last,
  // which covers indices 10 to 15.
  for (int c : {1, 5, 10}) {
    SearchWorkspace one(1), two(2);
    for (SearchWorkspace* work : {&one, &two}) {
      PrepareTrialFrame(g, s.frame.data(), s.shown.data(), s.older.data(), work->frame);
      PrepareTrialRound(work->frame, c, level, work->round);
    }
    // Every trial's exact cost, one after another.
    RoundBest expected;
    std::vector<int> perm(level);
    for (int64_t g_number = 0; g_number < PermutationCount(level); ++g_number) {
      NthPermutation(g_number, perm);
      int32_t cost = TrialCost(one.frame, one.round, perm, kNoCostLimit, one.scratch);
      // The strict comparison keeps the lowest permutation number among equal costs, the same rule
      // the batches must follow however the threads divide them.
      if (cost < expected.cost) expected = {cost, g_number};
    }
    for (SearchWorkspace* work : {&one, &two}) {
      RoundBest best;
      for (int64_t first = 0; first < PermutationCount(level); first += kTrialBatch) {
        // The best so far goes into the next batch, so a later trial of equal cost must not
        // replace it. The batches are 0 to 255, 256 to 511 and, cut short by the minimum, 512 to
        // 719.
        best = EvaluateTrials(*work, first, std::min(PermutationCount(level), first + kTrialBatch), best);
      }
      EXPECT_EQ(best.cost, expected.cost) << "window start " << c;
      EXPECT_EQ(best.permutation, expected.permutation) << "window start " << c;
    }
  }
}

TEST(OrderPalette, TwoThreadsGiveTheSameFrameAsOne) {
  format::WindowGeometry g = format::MakeWindowGeometry(184, 138);  // large enough for shared batches at level 4
  for (Kind kind : {Kind::kMoving, Kind::kBandFromShown}) {
    Scene s = MakeScene(g, kind, 31);
    // Renumbered colours for the search to put back: 1 and 2, 4 and 6 swapped.
    PixelByteMap swap = MakePixelByteMap({0, 2, 1, 3, 6, 5, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    // Only the frame is renumbered, not its references, so undoing the swaps makes it agree with
    // them again. Byte 0x14 becomes 0x26.
    for (auto& byte : s.frame) byte = swap[byte];
    std::vector<uint8_t> files[2] = {MakeS05(g, s.frame), MakeS05(g, s.frame)};
    std::vector<uint8_t> current[2] = {std::vector<uint8_t>(format::kScreenPixelBytes), std::vector<uint8_t>(format::kScreenPixelBytes)};
    for (int threads : {1, 2}) {
      PaletteSearch search(threads);
      ASSERT_TRUE(OrderPalette(search, g, files[threads - 1], s.shown.data(), s.older.data(), 4,
                               current[threads - 1].data(), [](int, int64_t) { return true; }));
    }
    EXPECT_EQ(files[0], files[1]);
    EXPECT_EQ(current[0], current[1]);
    // Guards against a hollow pass: two searches that changed nothing would also agree with each
    // other.
    EXPECT_NE(files[0], MakeS05(g, s.frame));  // the search did reorder
  }
}

TEST(OrderPalette, LevelTwoSwapsIndicesThatMatchTheOlderWindowSwapped) {
  format::WindowGeometry g = format::MakeWindowGeometry(32, 16);
  std::mt19937 rng(7);
  Scene s{g, {}, {}, {}};
  s.older.resize(static_cast<size_t>(g.Bytes()));
  // Both pixels of each byte are 1 or 2, the very indices that round 0 reorders at level 2.
  for (auto& byte : s.older) byte = static_cast<uint8_t>((rng() % 2 ? 0x10 : 0x20) + (rng() % 2 ? 1 : 2));
  s.shown = s.older;  // no copy
  s.frame = s.older;
  // Exclusive-or with 3 turns 1 into 2 and 2 into 1, so 0x12 becomes 0x21 and every pixel differs
  // from the older window until the swap is undone.
  for (auto& byte : s.frame) byte = static_cast<uint8_t>(((byte >> 4) ^ 3) * 16 + ((byte & 0x0F) ^ 3));
  std::vector<uint8_t> file = MakeS05(g, s.frame), current(static_cast<size_t>(format::kScreenPixelBytes));
  PaletteSearch search(1);
  std::vector<int64_t> round0;  // one check after the round's two trials
  // The check records the numbers of round 0 only and returns true in every round, so it never
  // stops the search.
  ASSERT_TRUE(OrderPalette(search, g, file, s.shown.data(), s.older.data(), 2, current.data(),
                           [&](int r, int64_t g_number) { return r > 0 || (round0.push_back(g_number), true); }));
  EXPECT_EQ(round0, std::vector<int64_t>{1});
  // Entries 1 and 2 changed places, and so did the pixel indices.
  EXPECT_EQ(file[format::kS05PaletteOffset + 2], 2);
  EXPECT_EQ(file[format::kS05PaletteOffset + 4], 1);
  // current is a buffer for the whole screen; the window's bytes lie packed at its start, so only
  // that part is compared.
  EXPECT_EQ(std::vector<uint8_t>(current.begin(), current.begin() + g.Bytes()), s.older);
}

TEST(OrderPalette, EqualCostKeepsTheEarlierPermutation) {
  // Indices 1 and 3 are unused, and the frame has 2 where the older window has 3:
  // permutations 1 (1 2 3 -> 1 3 2) and 3 (-> 2 3 1) both fix that at equal cost.
  format::WindowGeometry g = format::MakeWindowGeometry(32, 16);
  Scene s{g, std::vector<uint8_t>(static_cast<size_t>(g.Bytes()), 0), {}, {}};
  s.older = s.frame;
  // Every third byte differs, 0x22 against 0x33, and the others are 0 in both windows. Index 0
  // never moves, so those keep agreeing under any permutation.
  for (size_t i = 0; i < s.frame.size(); i += 3) {
    s.frame[i] = 0x22;
    s.older[i] = 0x33;
  }
  s.shown = s.older;
  std::vector<uint8_t> file = MakeS05(g, s.frame), current(static_cast<size_t>(format::kScreenPixelBytes));
  PaletteSearch search(1);
  ASSERT_TRUE(OrderPalette(search, g, file, s.shown.data(), s.older.data(), 3, current.data(),
                           [](int, int64_t) { return true; }));
  // Permutation 1 moved entry 2 to 3 and 3 to 2; permutation 3 would have moved 1 to 2.
  EXPECT_EQ(file[format::kS05PaletteOffset + 2], 1);
  EXPECT_EQ(file[format::kS05PaletteOffset + 4], 3);
  // Entry 3 holds 2 after either permutation; it is entries 1 and 2 that tell them apart, as
  // permutation 3 would leave 3 and 1 there.
  EXPECT_EQ(file[format::kS05PaletteOffset + 6], 2);
  EXPECT_EQ(std::vector<uint8_t>(current.begin(), current.begin() + g.Bytes()), s.older);
}

// Six trials fit in one batch, so each check closes a round and the tenth comes in round 9. The
// fixed point cannot end the search sooner, as level 3 has 13 window positions to go through. The
// exact count shows that no check follows the refusal.
TEST(OrderPalette, StopsWhenTheCheckSaysSo) {
  format::WindowGeometry g = format::MakeWindowGeometry(32, 16);
  Scene s = MakeScene(g, Kind::kMoving, 5);
  std::vector<uint8_t> file = MakeS05(g, s.frame), current(static_cast<size_t>(format::kScreenPixelBytes));
  PaletteSearch search(2);
  int calls = 0;
  EXPECT_FALSE(OrderPalette(search, g, file, s.shown.data(), s.older.data(), 3, current.data(),
                            [&](int, int64_t) { return ++calls < 10; }));
  EXPECT_EQ(calls, 10);
}

TEST(OrderPalette, LevelsZeroAndOneMakeIdentityTrialsOnly) {
  format::WindowGeometry g = format::MakeWindowGeometry(32, 16);
  Scene s = MakeScene(g, Kind::kMoving, 12);
  struct Case {
    int level;
    bool stop_at_fixed_point;
    int trials;  // one per round
  };
  // Level 0 keeps every round's identity: the search stops once all 16 window
  // positions had theirs, or makes all 200 rounds when asked to.
  for (Case c : {Case{0, false, 200}, Case{0, true, 16}, Case{1, false, 1}, Case{1, true, 1}}) {
    std::vector<uint8_t> file = MakeS05(g, s.frame), before = file;
    std::vector<uint8_t> current(static_cast<size_t>(format::kScreenPixelBytes));
    PaletteSearch search(2);
    search.options.stop_at_fixed_point = c.stop_at_fixed_point;
    std::vector<std::pair<int, int64_t>> checks;
    ASSERT_TRUE(OrderPalette(search, g, file, s.shown.data(), s.older.data(), c.level, current.data(),
                             [&](int r, int64_t g_number) {
                               checks.emplace_back(r, g_number);
                               return true;
                             }));
    ASSERT_EQ(checks.size(), static_cast<size_t>(c.trials)) << c.level;
    // A round of one permutation reports number 0. The size assertion above keeps the index within
    // the list.
    for (int r = 0; r < c.trials; ++r) EXPECT_EQ(checks[static_cast<size_t>(r)], (std::pair<int, int64_t>{r, 0}));
    EXPECT_EQ(file, before);
    // The current window must be filled even when no entry moves, because it is an output of the
    // search in its own right.
    EXPECT_EQ(std::vector<uint8_t>(current.begin(), current.begin() + g.Bytes()), s.frame);
  }
}

TEST(PaletteOrder, PermutationsRoundsAndWindows) {
  std::vector<int> perm(4);
  std::vector<int> expected(4);
  std::iota(expected.begin(), expected.end(), 0);
  // std::next_permutation steps through the same lexicographic order from the identity, so it
  // serves as an independent count through all 4! = 24 permutations.
  for (int64_t g = 0; g < 24; ++g) {
    NthPermutation(g, perm);
    EXPECT_EQ(perm, expected) << g;
    std::next_permutation(expected.begin(), expected.end());
  }
  EXPECT_EQ(PermutationCount(0), 1);
  EXPECT_EQ(PermutationCount(1), 1);
  EXPECT_EQ(PermutationCount(4), 24);
  EXPECT_EQ(PermutationCount(10), 3628800);
  EXPECT_EQ(RoundCount(0), 200);
  EXPECT_EQ(RoundCount(1), 1);
  EXPECT_EQ(RoundCount(3), 200);
  EXPECT_EQ(RoundWindowStart(0, 2), 1);
  // Level 2 has 14 window positions: round 13 takes the last, indices 14 and 15, and round 14
  // begins again at 1.
  EXPECT_EQ(RoundWindowStart(13, 2), 14);
  EXPECT_EQ(RoundWindowStart(14, 2), 1);
  // Level 10 has only 6 positions, so round 5 already reaches the window 6 to 15.
  EXPECT_EQ(RoundWindowStart(5, 10), 6);
  EXPECT_EQ(RoundWindowStart(6, 10), 1);
}

TEST(PaletteOrder, PixelByteMapMovesBothNibbles) {
  std::array<int, 3> perm = {2, 0, 1};
  PaletteMap map = RoundPaletteMap(4, perm);  // 4 -> 6, 5 -> 4, 6 -> 5
  PixelByteMap bytes = MakePixelByteMap(map);
  // The high nibble goes 4 to 6 and the low one 5 to 4, each on its own; indices outside 4 to 6
  // stay, as the next two bytes show.
  EXPECT_EQ(bytes[0x45], 0x64);
  EXPECT_EQ(bytes[0x06], 0x05);
  EXPECT_EQ(bytes[0x37], 0x37);
}

TEST(PaletteOrder, AWindowPastThePaletteLeavesTheMapAlone) {
  PaletteMap identity;
  std::iota(identity.begin(), identity.end(), uint8_t{0});
  const std::array<int, 3> perm = {2, 0, 1};
  // Three indices from 14 would need entry 16, and -1 and 16 start outside the palette. Start 13
  // is the last that fits, covering 13 to 15.
  for (int start : {-1, 14, 16}) EXPECT_EQ(RoundPaletteMap(start, perm), identity) << start;
  EXPECT_NE(RoundPaletteMap(13, perm), identity);
}

}  // namespace
}  // namespace reelpack
