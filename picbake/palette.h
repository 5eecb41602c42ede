// Palette building: the 16 colours of a frame chosen out of the 512 codes
// from the frame's scene histogram.
//
// Entry 0 stays black. Pass 0 fills slots 1..15 greedily, each against the
// slots before it; every later pass revisits slots 1..15 against all 16
// entries until a whole pass changes nothing (at most 16 passes). A slot takes
// the candidate code of the smallest cost, the lowest code on ties; the cost
// of a palette is the sum over the codes of weight × the distance to the
// nearest entry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "picbake/colour_code.h"

namespace picbake {

// The search goes over all slots this many times at most.
inline constexpr int kPalettePasses = 16;

// How the palette search weighs the colours of a scene and measures their
// distances; the dialogs and command lines label them A to D.
enum class ColourMode {
  kPlainCounts,  // A: each colour by its count, fourth-power distance
  kLogCounts,    // B: by log(count⁵ + 1), fourth-power distance
  kRootCounts,   // C: by √count, fourth-power distance
  kCityBlock,    // D: by its count, sum of the absolute component differences
};

// 512 × 512 distances between codes: the sum of the fourth powers of the
// component differences (modes A, B, C), or of their absolute values (D).
struct ColourDistanceTable {
  std::array<uint32_t, kColourCodes * kColourCodes> distance;
  uint32_t At(int a, int b) const { return distance[static_cast<size_t>(a) * kColourCodes + b]; }
};

// The table of a mode, filled once and shared (safe to call from any thread).
const ColourDistanceTable& DistanceTableFor(ColourMode mode);

// Reweights the histogram in place: A and D keep x, B takes ln(x⁵ + 1) × 100,
// C √x × 100, each cut toward zero.
void ReweightSceneHistogram(SceneHistogram& weights, ColourMode mode);

// The palette search over already reweighted weights.
ScreenPalette SearchScreenPalette(const SceneHistogram& weights, ColourMode mode);

// Reweights histogram (in place) and searches its palette.
ScreenPalette BuildScreenPalette(SceneHistogram& histogram, ColourMode mode);

}  // namespace picbake
