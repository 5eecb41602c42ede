/*
 * Checks the distance tables, the reweighting and the palette search, first on values worked by
 * hand and then against the reference search. The comparison tests feed one set of weights to both
 * searches and want the same 16 codes, so a difference in tie-breaking fails as surely as a wrong
 * cost. The last test also switches the AVX-512 and AVX2 loops off in turn, which are settings
 * shared with the rest of the program, and turns them on again after each mode.
 */
#include "picbake/palette.h"

#include <gtest/gtest.h>

#include <string_view>

#include <random>

#include "picbake/reference/plain_conversion.h"
#include "picbake/bmp_frame.h"
#include "picbake/wide_loops.h"
#include "samplegen/samplegen.h"

namespace picbake {
namespace {

// Packs three components of 0..7 into a code, red highest: Code(1, 3, 0) is 64 + 24 = 88 and
// Code(7, 7, 7) is 511.
constexpr int Code(int r, int g, int b) { return r * 64 + g * 8 + b; }

// The palette starts zeroed, so slots after the listed codes are black, as the search leaves slots
// that lower no cost. Takes at most 16 codes.
ScreenPalette PaletteOf(std::initializer_list<int> leading) {
  ScreenPalette palette{};
  int k = 0;
  for (int code : leading) palette[k++] = code;
  return palette;
}

TEST(ColourDistanceTable, FourthPowersOrAbsoluteDifferences) {
  const ColourDistanceTable& quartic = DistanceTableFor(ColourMode::kPlainCounts);
  // Compares addresses, not contents: modes with the same distance must share one table.
  EXPECT_EQ(&quartic, &DistanceTableFor(ColourMode::kRootCounts));
  EXPECT_EQ(quartic.At(Code(7, 7, 7), 0), 3u * 2401u);
  // The component differences are 1, 2 and 2: fourth powers 1 + 16 + 16 = 33 here, absolute values
  // 1 + 2 + 2 = 5 in the next check.
  EXPECT_EQ(quartic.At(Code(1, 3, 0), Code(0, 1, 2)), 1u + 16u + 16u);
  EXPECT_EQ(DistanceTableFor(ColourMode::kCityBlock).At(Code(1, 3, 0), Code(0, 1, 2)), 5u);
  EXPECT_EQ(DistanceTableFor(ColourMode::kCityBlock).At(Code(7, 7, 7), 0), 21u);
}

TEST(ReweightSceneHistogram, ByMode) {
  struct Case {
    ColourMode mode;
    int32_t weight, expected;
  };
  // ln 2 × 100 = 69.3 is cut to 69 and √2 × 100 = 141.4 to 141. A count of 0 stays 0 in mode B
  // because of the + 1 inside the logarithm.
  const Case cases[] = {
      {ColourMode::kPlainCounts, 5, 5},    {ColourMode::kCityBlock, 5, 5},       {ColourMode::kLogCounts, 1, 69},
      {ColourMode::kLogCounts, 2, 349},  // ln 33 × 100 = 349.6…, cut
      {ColourMode::kRootCounts, 2, 141},  {ColourMode::kRootCounts, 10000, 10000}, {ColourMode::kLogCounts, 0, 0}, {ColourMode::kRootCounts, 0, 0},
  };
  for (const Case& c : cases) {
    SceneHistogram weights{};
    weights[77] = c.weight;
    ReweightSceneHistogram(weights, c.mode);
    EXPECT_EQ(weights[77], c.expected) << "mode " << static_cast<int>(c.mode) << " weight " << c.weight;
    // A code without pixels must not gain weight from its neighbour.
    EXPECT_EQ(weights[78], 0);
  }
}

TEST(BuildScreenPalette, Examples) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int32_t>> counts;
    ColourMode mode;
    ScreenPalette expected;
  };
  // With red alone, slot 1 brings the cost to 0; after that every candidate costs 0 and the lowest
  // code, black, wins the remaining slots.
  const Case cases[] = {
      {"all black: every slot keeps black", {{0, 500}}, ColourMode::kPlainCounts, PaletteOf({})},
      {"one colour: red in slot 1, black after it", {{448, 16}}, ColourMode::kPlainCounts, PaletteOf({0, 448})},
      {"one colour in mode B", {{448, 16}}, ColourMode::kLogCounts, PaletteOf({0, 448})},
      // Blue 2 and blue 4 in mode D: for slot 1 blue 2, 3 and 4 all cost 2;
      // the lowest code wins, and slot 2 then takes blue 4.
      {"a tie goes to the lower code", {{2, 1}, {4, 1}}, ColourMode::kCityBlock, PaletteOf({0, 2, 4})},
      // In mode A pass 0 gives 0, 3, 2, 4 (blue 3 costs 2 against 16 for blue
      // 2 or 4); pass 1 then finds every colour covered without slot 1, which
      // falls back to black.
      {"a later pass revisits an early slot", {{2, 1}, {4, 1}}, ColourMode::kPlainCounts, PaletteOf({0, 0, 2, 4})},
  };
  for (const Case& c : cases) {
    SceneHistogram histogram{};
    for (auto [code, count] : c.counts) histogram[code] = count;
    EXPECT_EQ(BuildScreenPalette(histogram, c.mode), c.expected) << c.what;
  }
}

TEST(BuildScreenPalette, ReweightsTheHistogramInPlace) {
  SceneHistogram histogram{};
  histogram[Code(0, 0, 3)] = 1;
  histogram[Code(5, 0, 0)] = 2;
  // The returned palette is dropped on purpose; only the change to the histogram counts here: √1 ×
  // 100 = 100 and √2 × 100 = 141.
  BuildScreenPalette(histogram, ColourMode::kRootCounts);
  EXPECT_EQ(histogram[Code(0, 0, 3)], 100);
  EXPECT_EQ(histogram[Code(5, 0, 0)], 141);
}

// The real search agrees with the straightforward one on random scenes of a
// few to a few hundred colours, every mode.
TEST(BuildScreenPalette, AgreesWithTheStraightforwardSearch) {
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    const int colours = seed == 1 ? 5 : seed == 2 ? 40 : 300;
    SceneHistogram histogram{};
    // A code may be drawn more than once, so counts are added up and there can be fewer distinct
    // colours than draws. Even 300 draws of 3000 on one code stay far below the int32 limit.
    for (int i = 0; i < colours; ++i) histogram[random() % kColourCodes] += 1 + static_cast<int32_t>(random() % 3000);
    for (ColourMode mode : {ColourMode::kPlainCounts, ColourMode::kLogCounts, ColourMode::kRootCounts, ColourMode::kCityBlock}) {
      // Reweighting overwrites its input, so each mode needs its own copy of the raw counts.
      SceneHistogram weights = histogram;
      ReweightSceneHistogram(weights, mode);
      EXPECT_EQ(SearchScreenPalette(weights, mode), reference::SearchScreenPalette(weights, mode, true))
          << "seed " << seed << " mode " << static_cast<int>(mode);
    }
  }
}

// Costs are sums of terms that are never negative, so a candidate already above the best cannot
// win by adding more codes. The two calls differ only in the last argument and must pick the same
// palette.
TEST(BuildScreenPalette, AbandonedSumsChooseAsFullSums) {
  std::mt19937 random(7);
  SceneHistogram weights{};
  for (int i = 0; i < 60; ++i) weights[random() % kColourCodes] += 1 + static_cast<int32_t>(random() % 500);
  EXPECT_EQ(reference::SearchScreenPalette(weights, ColourMode::kPlainCounts, false),
            reference::SearchScreenPalette(weights, ColourMode::kPlainCounts, true));
}

// The search with its AVX2 loops and with the plain ones agrees with the
// straightforward search: a picture of the sample movie, colours crowding
// the black and white corners, and weights near the largest an int32 holds
// (the products of weights and distances need all 64 bits).
TEST(BuildScreenPalette, BothLoopsAgreeWithTheStraightforwardSearch) {
  struct Case {
    const char* what;
    SceneHistogram histogram;
  };
  std::vector<Case> cases;
  {
    const auto file = samplegen::EncodeBmp(64, 48, samplegen::SamplePicture(37, 64, 48));
    FrameRecord frame;
    ASSERT_EQ(CheckFrame(file.data(), static_cast<int32_t>(file.size()), frame), "");
    // The frame points into file, so file has to live until the histogram is counted; the case
    // then keeps a copy of the histogram.
    frame.bytes = file.data();
    frame.length = static_cast<int32_t>(file.size());
    CountColourHistogram(frame, frame.histogram);
    cases.push_back({"a sample picture", frame.histogram});
  }
  {
    SceneHistogram corners{};
    std::mt19937 random(9);
    for (int i = 0; i < 30; ++i) {
      // One level, 0 or 6, serves all three components, and each adds 0 or 1. The codes thus crowd
      // into two 2 × 2 × 2 corners, with components 0..1 or 6..7.
      const int level = static_cast<int>(random() % 2) * 6;
      corners[Code(level + static_cast<int>(random() % 2), level + static_cast<int>(random() % 2),
                   level + static_cast<int>(random() % 2))] += 1 + static_cast<int32_t>(random() % 900);
    }
    corners[Code(3, 4, 3)] = 50;
    cases.push_back({"the black and white corners", corners});
  }
  {
    SceneHistogram heavy{};
    // In mode A the largest distance, 7203, times such a weight is about 1.5 × 10¹³, far past 32
    // bits.
    for (int code : {0, 7, 100, 300, 448, 511, 222}) heavy[code] = INT32_MAX - code;
    heavy[Code(2, 2, 2)] = 1;
    cases.push_back({"weights near 2^31", heavy});
  }
  for (const Case& c : cases) {
    // Mode C is left out; it shares the fourth-power table of modes A and B.
    for (ColourMode mode : {ColourMode::kPlainCounts, ColourMode::kLogCounts, ColourMode::kCityBlock}) {
      SceneHistogram weights = c.histogram;
      ReweightSceneHistogram(weights, mode);
      const ScreenPalette expected = reference::SearchScreenPalette(weights, mode, true);
      for (const char* loops : {"AVX-512", "AVX2", "plain"}) {
        // "AVX-512" allows both kinds, "AVX2" only the narrower one, and "plain" neither.
        AllowAvx512(loops == std::string_view("AVX-512"));
        AllowAvx2(loops != std::string_view("plain"));
        EXPECT_EQ(SearchScreenPalette(weights, mode), expected)
            << c.what << ", mode " << static_cast<int>(mode) << ", " << loops;
      }
      // EXPECT_EQ does not end the test, so the switches are turned on again even after a
      // mismatch.
      AllowAvx2(true);
      AllowAvx512(true);
    }
  }
}

}  // namespace
}  // namespace picbake
