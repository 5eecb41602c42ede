// The trial's ways of counting against the encoder: row summaries against the
// row scan, the joins of rows across row ends and the forced address commands
// against the plain encoder, and trials sharing a permutation prefix against
// trials combining all their planes.
#include "reelpack/trial_cost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "reelpack/reference/plain_movie.h"
#include "reelpack/frame_encoder.h"
#include "reelpack/palette_order.h"
#include "reelpack/test_frames.h"

namespace reelpack {
namespace {

constexpr uint8_t kAgreeing = 0x00;  // the reference windows' byte
constexpr uint8_t kDiffering = 0x11;

// A frame against references that hold kAgreeing everywhere: the frame agrees
// with them exactly where `agree` says so.
struct AgreementScene {
  format::WindowGeometry g;
  std::vector<uint8_t> frame, shown, older;
};

AgreementScene SceneFromAgreement(const format::WindowGeometry& g, const std::vector<bool>& agree) {
  AgreementScene s{g, std::vector<uint8_t>(agree.size()), std::vector<uint8_t>(agree.size(), kAgreeing),
                   std::vector<uint8_t>(agree.size(), kAgreeing)};
  for (size_t i = 0; i < agree.size(); ++i) s.frame[i] = agree[i] ? kAgreeing : kDiffering;
  return s;
}

int32_t PlainEncoderCost(const format::WindowGeometry& g, const std::vector<uint8_t>& frame, const std::vector<uint8_t>& shown,
                         const std::vector<uint8_t>& older) {
  std::vector<uint8_t> base(static_cast<size_t>(format::kScreenPixelBytes)), out(static_cast<size_t>(format::kMaxRecordBytes));
  int32_t cost = 0;
  FrameWindows windows{frame.data(), shown.data(), older.data(), base.data()};
  std::array<uint8_t, format::kPaletteBytes> palette{};
  reelpack::reference::EncodeFrame(g, windows, 1, palette, out, cost, kNoCostLimit);
  return cost;
}

// The identity trial's cost (level 0: nothing renumbered), which is the
// encoder's cost of the frame as it is.
int32_t IdentityTrialCost(const format::WindowGeometry& g, const std::vector<uint8_t>& frame, const std::vector<uint8_t>& shown,
                          const std::vector<uint8_t>& older) {
  auto trial_frame = std::make_unique<TrialFrame>();
  auto round = std::make_unique<TrialRound>();
  auto scratch = std::make_unique<TrialScratch>();
  PrepareTrialFrame(g, frame.data(), shown.data(), older.data(), *trial_frame);
  PrepareTrialRound(*trial_frame, 1, 0, *round);
  return TrialCost(*trial_frame, *round, {}, kNoCostLimit, *scratch);
}

// Every combination of an upper row's last five agreement bits with the
// lower row's first five, row after row, in windows of every width class:
// the narrowest rows (8 bytes, where the two ends of a row are 3 bytes
// apart), rows whose last bits straddle the two 64-bit words, full rows.
TEST(TrialCost, JoinsOfEveryRowEndWithEveryRowStartCountAsTheEncoder) {
  constexpr int kCombinations = 1024;
  for (int width : {20, 26, 128, 130, 132, 134, 136, 138, 140, 254, 256}) {
    const int height = format::kScreenHeight;
    format::WindowGeometry g = format::MakeWindowGeometry(width, height);
    const int rb = g.row_bytes;
    std::mt19937 rng(static_cast<uint32_t>(width));
    for (int first = 0; first < kCombinations; first += height - 1) {
      std::vector<bool> agree(static_cast<size_t>(g.Bytes()));
      for (auto&& bit : agree) bit = rng() % 4 == 0;  // the middle of every row: sparse agreement
      for (int r = 0; r + 1 < height; ++r) {
        const int combination = (first + r) % kCombinations;
        for (int i = 0; i < 5; ++i) {
          agree[static_cast<size_t>(r * rb + rb - 5 + i)] = (combination >> i) & 1;
          agree[static_cast<size_t>((r + 1) * rb + i)] = (combination >> (5 + i)) & 1;
        }
      }
      AgreementScene s = SceneFromAgreement(g, agree);
      SCOPED_TRACE(::testing::Message() << "width " << width << " combinations from " << first);
      EXPECT_EQ(IdentityTrialCost(g, s.frame, s.shown, s.older), PlainEncoderCost(g, s.frame, s.shown, s.older));
      // With a band to copy from the shown window the scan switches
      // references at the split row, and the join there mixes the two.
      std::vector<uint8_t> shown = s.older;
      for (size_t i = static_cast<size_t>(g.Bytes() / 3); i < shown.size(); ++i) shown[i] = s.frame[i];
      std::fill(shown.begin(), shown.begin() + 4, kDiffering);  // shown and older differ: a copy is possible
      EXPECT_EQ(IdentityTrialCost(g, s.frame, shown, s.older), PlainEncoderCost(g, s.frame, shown, s.older));
    }
  }
}

// Full screen rows, where a literal run of 16,128 bytes since the last skip
// costs an address command and every further 128 one more. Runs of 3
// agreeing bytes at the given window positions, everything else literal.
TEST(TrialCost, ForcedAddressCommandsInLongLiteralRunsCountAsTheEncoder) {
  format::WindowGeometry g = format::MakeWindowGeometry(256, format::kScreenHeight);
  const int size = g.Bytes();
  struct Case {
    std::vector<int> runs;  // first byte of each run of 3
  };
  const int first_forced = 16128;  // literals between two skips that force one command
  const std::vector<Case> cases = {
      {{}},                                     // no skip at all
      {{0}},                                    // all literals after the first run
      {{size - 3}},                             // all before the last run
      {{10, 13 + first_forced - 1}},            // one short
      {{10, 13 + first_forced}},                // exactly one
      {{10, 13 + first_forced + 127}},          // still one
      {{10, 13 + first_forced + 128}},          // two
      {{125, 128 + first_forced}},              // the first run ends at a row's last byte
      {{126, 129 + first_forced}},              // it goes on into the next row
      {{127, 130 + first_forced - 1}},          // it starts at a row's last byte; one short
      {{127, 130 + first_forced}},              // exactly one
      {{635, 16766}},                           // the second starts at a row's last but one byte
      {{636, 16766}},                           // one short
      {{300, 503, 506 + first_forced}},         // three runs
      {{size - 3 - first_forced + 1}},          // literals after the last skip: one short
      {{size - 3 - first_forced}},              // exactly one
  };
  for (const Case& c : cases) {
    std::vector<bool> agree(static_cast<size_t>(size), false);
    for (int at : c.runs) {
      ASSERT_LE(at + 3, size);
      for (int i = at; i < at + 3; ++i) agree[static_cast<size_t>(i)] = true;
    }
    AgreementScene s = SceneFromAgreement(g, agree);
    SCOPED_TRACE(::testing::Message() << "runs at " << ::testing::PrintToString(c.runs));
    EXPECT_EQ(IdentityTrialCost(g, s.frame, s.shown, s.older), PlainEncoderCost(g, s.frame, s.shown, s.older));
  }
}

// Windows whose rows nearly all join into one run: the joins take the most
// they can off the rows' own counts, and a limit just above the cost must
// still give the exact cost (and one at the cost a value not below it).
TEST(TrialCost, WindowsOfOneLongRunAreExactJustBelowTheLimit) {
  struct Case {
    const char* name;
    int differing;  // the one byte that differs, or -1
  };
  for (int width : {16, 184, 256}) {
    format::WindowGeometry g = format::MakeWindowGeometry(width, 40);
    const int size = g.Bytes();
    for (Case c : {Case{"all agree", -1}, Case{"first byte differs", 0}, Case{"one in the middle differs", size / 2},
                   Case{"a row's last byte differs", 3 * g.row_bytes - 1}, Case{"last byte differs", size - 1}}) {
      std::vector<bool> agree(static_cast<size_t>(size), true);
      if (c.differing >= 0) agree[static_cast<size_t>(c.differing)] = false;
      AgreementScene s = SceneFromAgreement(g, agree);
      const int32_t plain = PlainEncoderCost(g, s.frame, s.shown, s.older);
      auto trial_frame = std::make_unique<TrialFrame>();
      auto round = std::make_unique<TrialRound>();
      auto scratch = std::make_unique<TrialScratch>();
      PrepareTrialFrame(g, s.frame.data(), s.shown.data(), s.older.data(), *trial_frame);
      PrepareTrialRound(*trial_frame, 1, 0, *round);
      SCOPED_TRACE(::testing::Message() << width << " wide, " << c.name);
      EXPECT_EQ(TrialCost(*trial_frame, *round, {}, plain + 1, *scratch), plain);
      EXPECT_GE(TrialCost(*trial_frame, *round, {}, plain, *scratch), plain);
    }
  }
}

// Random agreement planes with runs, against the row scan byte by byte.
TEST(RowSummaries, GiveEachRowsScanCountAndItsEdgeBits) {
  std::mt19937 rng(3);
  for (int row_bytes : {8, 9, 13, 59, 60, 63, 64, 65, 66, 67, 68, 69, 100, 127, 128}) {
    for (int height : {1, 2, 3, 5, 16, 137, format::kScreenHeight}) {
      BitPlane plane{};
      std::vector<uint8_t> current(static_cast<size_t>(row_bytes * height)), reference(current.size(), 0);
      for (int r = 0; r < height; ++r) {
        for (int b = 0; b < row_bytes;) {
          const bool agree = rng() % 2 == 0;
          for (int n = static_cast<int>(rng() % 5) + 1; n > 0 && b < row_bytes; --n, ++b) {
            current[static_cast<size_t>(r * row_bytes + b)] = agree ? 0 : 1;
            if (agree) plane[2 * r + b / 64] |= uint64_t{1} << (b % 64);
          }
        }
      }
      std::array<RowSummary, format::kScreenHeight> plain{}, wide{};
      SummariseRowsPlain(plane, height, row_bytes, plain);
      SCOPED_TRACE(::testing::Message() << row_bytes << " bytes, " << height << " rows");
      for (int r = 0; r < height; ++r) {
        const uint8_t* row = current.data() + r * row_bytes;
        uint64_t head = 0, tail = 0;
        for (int i = 0; i < 5; ++i) {
          head |= uint64_t{row[i] == 0} << i;
          tail |= uint64_t{row[row_bytes - 5 + i] == 0} << i;
        }
        const RowSummary expected = head | (tail << 5) |
                                    (static_cast<RowSummary>(RowScanCount(row, reference.data(), row_bytes))
                                     << kRowSummaryTokensShift);
        ASSERT_EQ(plain[static_cast<size_t>(r)], expected) << "row " << r;
      }
      if (SummariseRowsWide(plane, height, row_bytes, wide)) {
        EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + height, wide.begin()));
      }
    }
  }
}

// What a scene looks like to TrialCostSharingPrefix: one round's frame.
struct Round {
  std::unique_ptr<TrialFrame> frame = std::make_unique<TrialFrame>();
  std::unique_ptr<TrialRound> round = std::make_unique<TrialRound>();
};

Round PrepareRound(const format::WindowGeometry& g, const std::vector<uint8_t>& window, const std::vector<uint8_t>& shown,
                   const std::vector<uint8_t>& older, int window_start, int level) {
  Round r;
  PrepareTrialFrame(g, window.data(), shown.data(), older.data(), *r.frame);
  PrepareTrialRound(*r.frame, window_start, level, *r.round);
  return r;
}

// Permutations in the orders the search takes them: in lexicographic order
// from the start or from any batch's first, one thread taking every other,
// and jumping about.
enum class Order { kLexicographic, kFromTheMiddle, kEveryOther, kRandom };

std::vector<int64_t> PermutationNumbers(Order order, int level, std::mt19937& rng) {
  constexpr int64_t kMostTrials = 3000;
  const int64_t count = PermutationCount(level);
  std::vector<int64_t> numbers;
  const int64_t middle = count / 3;
  switch (order) {
    case Order::kLexicographic:
      for (int64_t g = 0; g < std::min(count, kMostTrials); ++g) numbers.push_back(g);
      break;
    case Order::kFromTheMiddle:
      for (int64_t g = middle; g < std::min(count, middle + kMostTrials); ++g) numbers.push_back(g);
      break;
    case Order::kEveryOther:
      for (int64_t g = 1; g < std::min(count, 2 * kMostTrials); g += 2) numbers.push_back(g);
      break;
    case Order::kRandom:
      for (int i = 0; i < 200; ++i) numbers.push_back(static_cast<int64_t>(rng() % static_cast<uint64_t>(count)));
      break;
  }
  return numbers;
}

TEST(TrialCostSharingPrefix, EqualsTheTrialCombiningAllPlanes) {
  auto shared = std::make_unique<TrialScratch>(), whole = std::make_unique<TrialScratch>();
  std::mt19937 rng(11);
  int copies = 0;
  for (auto [w, h] : {std::pair{40, 24}, std::pair{16, 16}, std::pair{132, 20}, std::pair{256, 30}}) {
    format::WindowGeometry g = format::MakeWindowGeometry(w, h);
    std::vector<uint8_t> older = testing::RandomWindow(g, rng, 16);
    std::vector<uint8_t> shown = testing::Changed(older, rng, 20, 16);
    std::vector<uint8_t> frame = testing::Changed(shown, rng, 20, 16);
    for (bool copy_possible : {false, true}) {
      const std::vector<uint8_t>& shown_here = copy_possible ? shown : older;
      for (int level = 0; level <= kMaxLevel; ++level) {
        const int window_start = RoundWindowStart(static_cast<int>(rng() % 200), level);
        Round r = PrepareRound(g, frame, shown_here, older, window_start, level);
        copies += r.frame->copy_possible ? 1 : 0;
        for (Order order : {Order::kLexicographic, Order::kFromTheMiddle, Order::kEveryOther, Order::kRandom}) {
          SCOPED_TRACE(::testing::Message() << w << "x" << h << " copy " << copy_possible << " level " << level
                                            << " order " << static_cast<int>(order));
          ForgetPrefix(*shared);
          std::vector<int> perm(static_cast<size_t>(level));
          int mismatches = 0;
          int32_t limit = kNoCostLimit;
          for (int64_t number : PermutationNumbers(order, level, rng)) {
            NthPermutation(number, perm);
            const int32_t expected = TrialCost(*r.frame, *r.round, perm, kNoCostLimit, *whole);
            mismatches += TrialCostSharingPrefix(*r.frame, *r.round, perm, kNoCostLimit, *shared) != expected;
            // Under a limit the cost stays exact below it and at or above it otherwise.
            const int32_t limited = TrialCostSharingPrefix(*r.frame, *r.round, perm, limit, *shared);
            mismatches += expected < limit ? limited != expected : limited < limit;
            limit = std::min(limit, expected + 1);
          }
          EXPECT_EQ(mismatches, 0);
        }
      }
    }
  }
  EXPECT_GT(copies, 0);
}

// The planes kept for a prefix belong to one round; after ForgetPrefix the
// next round's trials are counted afresh even when their permutations match.
TEST(TrialCostSharingPrefix, ForgetPrefixStartsAnotherRoundAfresh) {
  std::mt19937 rng(5);
  format::WindowGeometry g = format::MakeWindowGeometry(40, 24);
  std::vector<uint8_t> older = testing::RandomWindow(g, rng, 12);
  std::vector<uint8_t> frame = testing::Changed(older, rng, 30, 12);
  auto shared = std::make_unique<TrialScratch>(), whole = std::make_unique<TrialScratch>();
  const int level = 6;
  std::vector<int> perm(level);
  NthPermutation(100, perm);
  Round first = PrepareRound(g, frame, older, older, 1, level);
  Round second = PrepareRound(g, frame, older, older, 5, level);
  ASSERT_NE(TrialCost(*first.frame, *first.round, perm, kNoCostLimit, *whole),
            TrialCost(*second.frame, *second.round, perm, kNoCostLimit, *whole));
  TrialCostSharingPrefix(*first.frame, *first.round, perm, kNoCostLimit, *shared);
  ForgetPrefix(*shared);
  EXPECT_EQ(TrialCostSharingPrefix(*second.frame, *second.round, perm, kNoCostLimit, *shared),
            TrialCost(*second.frame, *second.round, perm, kNoCostLimit, *whole));
}

}  // namespace
}  // namespace reelpack
