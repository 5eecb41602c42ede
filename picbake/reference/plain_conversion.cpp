/*
 * Converts a series one frame after another with plain loops. The whole range is loaded first,
 * since a frame's palette also draws on the histograms of frames before and after it; strengths,
 * palette and index map then lead to the two saved files. ConvertSeriesPlainly takes its palette
 * from BuildScreenPalette; SearchScreenPalette is a separate exhaustive search that it doesn't
 * call.
 */
#include "picbake/reference/plain_conversion.h"

#include <cstdlib>
#include <limits>
#include <vector>

#include "picbake/pixel_mapping.h"
#include "picbake/reference/frame_range.h"
#include "picbake/reference/picture_files.h"
#include "picbake/reference/rgb_image.h"
#include "picbake/reference/rgb_mapping.h"
#include "picbake/s05_image.h"
#include "picbake/scene_judgement.h"
#include "shell/text.h"
#include "shell/whole_file.h"
#include "shell/work_memory.h"

namespace picbake::reference {
namespace {

// Fourth powers punish one wide channel gap more than several narrow ones: gaps of 2, 0, 0 cost 16
// against 3 for 1, 1, 1, while city block gives 2 against 3.
uint32_t Distance(int a, int b, ColourMode mode) {
  const int dr = CodeRed(a) - CodeRed(b);
  const int dg = CodeGreen(a) - CodeGreen(b);
  const int db = CodeBlue(a) - CodeBlue(b);
  if (mode == ColourMode::kCityBlock) return static_cast<uint32_t>(std::abs(dr) + std::abs(dg) + std::abs(db));
  return static_cast<uint32_t>(dr * dr * dr * dr + dg * dg * dg * dg + db * db * db * db);
}

}  // namespace

// Improves one slot at a time, trying every colour code while the other slots stay fixed. Entry 0
// is never searched and keeps code 0.
ScreenPalette SearchScreenPalette(const SceneHistogram& weights, ColourMode mode, bool abandon_sums) {
  std::vector<uint32_t> table(kColourCodes * kColourCodes);
  for (int a = 0; a < kColourCodes; ++a) {
    for (int b = 0; b < kColourCodes; ++b) table[a * kColourCodes + b] = Distance(a, b, mode);
  }
  ScreenPalette palette{};
  ScreenPalette previous{};
  for (int pass = 0; pass < kPalettePasses; ++pass) {
    for (int slot = 1; slot < kPaletteEntries; ++slot) {
      // In the first pass the later slots still hold 0, the same as entry 0, so leaving them out
      // can't change the nearest distance.
      const int entries = pass == 0 ? slot + 1 : kPaletteEntries;
      int64_t best = std::numeric_limits<int64_t>::max();
      int chosen = 0;
      for (int candidate = 0; candidate < kColourCodes; ++candidate) {
        palette[slot] = candidate;
        int64_t cost = 0;
        for (int a = 0; a < kColourCodes; ++a) {
          // With weights that are not negative the cost only grows, so a candidate already past
          // best can't win and the palette stays the same.
          if (abandon_sums && cost > best) break;
          uint32_t nearest = table[a * kColourCodes + palette[0]];
          for (int k = 1; k < entries; ++k) {
            const uint32_t d = table[a * kColourCodes + palette[k]];
            if (d < nearest) nearest = d;
          }
          cost += static_cast<int64_t>(weights[a]) * nearest;
        }
        // Strictly less: on a tie the lowest code stays, so an all-zero histogram gives code 0 in
        // every slot.
        if (cost < best) {
          best = cost;
          chosen = candidate;
        }
      }
      palette[slot] = chosen;
    }
    bool unchanged = true;
    for (int k = 1; k < kPaletteEntries; ++k) unchanged = unchanged && palette[k] == previous[k];
    if (unchanged) break;
    for (int k = 1; k < kPaletteEntries; ++k) previous[k] = palette[k];
  }
  return palette;
}

// Both frames must have the same size, as a's stride and height also place the bytes read from b.
// Row padding isn't counted.
int64_t FrameDifference(const FrameRecord& a, const FrameRecord& b) {
  int32_t sum = 0;
  for (int32_t y = 0; y < a.height; ++y) {
    for (int32_t x = 0; x < a.width; ++x) {
      for (int i = 0; i < 3; ++i) {
        const int64_t at = static_cast<int64_t>(a.height - 1 - y) * a.stride + 3 * x + i;
        sum += std::abs(a.bytes[a.pixel_offset + at] - b.bytes[b.pixel_offset + at]);
      }
    }
  }
  return sum;
}

void BuildSceneHistogram(const FrameStore& store, int32_t f, int scene_limit, SceneHistogram& out) {
  const FrameRecord& frame = store.frame(f);
  out = frame.histogram;
  const int32_t start = store.first, end = store.last();
  if (scene_limit == kSceneUnlimited) {
    for (int32_t u = 0; u < kUnlimitedReach; ++u) {
      const int32_t g = f + u + 1;
      if (g > end) break;
      for (int i = 0; i < kColourCodes; ++i) out[i] += store.frame(g).histogram[i];
    }
    for (int32_t u = 0; u < kUnlimitedReach; ++u) {
      const int32_t g = f - u - 1;
      if (g < start) break;
      for (int i = 0; i < kColourCodes; ++i) out[i] += store.frame(g).histogram[i];
    }
    return;
  }
  // The limit grows with the frame's bytes, so scene_limit acts on the average difference per
  // colour byte.
  const int64_t limit = static_cast<int64_t>(frame.width) * frame.height * 3 * kSceneLimitPerByte * scene_limit;
  for (int direction : {1, -1}) {
    for (int32_t u = 0; u < kSceneWalk; ++u) {
      const int32_t g = f + direction * (u + 1);
      if (g > end || g < start) break;
      const FrameRecord& other = store.frame(g);
      // Must come before FrameDifference, which relies on equal sizes.
      if (other.width != frame.width || other.height != frame.height) break;
      // Compared with frame f itself, not with the previous neighbour, so slow drift also ends the
      // walk, though only in this direction.
      if (FrameDifference(frame, other) > limit) break;
      // Nearer frames count more, the adjacent one (u = 0) in full. Multiplying before dividing
      // keeps small counts from being cut to 0 too early.
      for (int i = 0; i < kColourCodes; ++i) out[i] += (kSceneWeightDenominator - u) * other.histogram[i] / kSceneWeightDenominator;
    }
  }
}

std::string ConvertSeriesPlainly(const ConversionSettings& settings) {
  std::string message = CheckConversionSettings(settings);
  if (!message.empty()) return message;
  shell::WorkBlockTable work(shell::kFrameProgramWorkSlots);
  FrameStore store;
  message = LoadFrameRange(InputBase(settings), settings.start, settings.end, work, store);
  if (!message.empty()) return message;
  for (int32_t f = settings.start; f <= settings.end; ++f) {
    const FrameRecord& frame = store.frame(f);
    RgbImage image;
    StrengthMap strength;
    SceneHistogram scene;
    IndexMap index;
    std::vector<uint8_t> s05, preview;
    BuildRgbImage(frame, image);
    BuildStrengthMap(image, settings.intermediate, strength);
    BuildSceneHistogram(store, f, settings.scene_limit, scene);
    const ScreenPalette palette = BuildScreenPalette(scene, settings.colour_mode);
    MapPixels(image, palette, strength, index);
    BuildS05Image(index, palette, s05);
    BuildPreviewPicture(frame, index, palette, preview);
    // Output numbers start at offset: with start 10 and offset 100, frame 12 becomes 102.
    const std::string name = shell::FrameNumberText(settings.offset + f - settings.start);
    message = shell::SaveWholeFile(OutputPath(settings, name + ".S05"), s05.data(), static_cast<int32_t>(s05.size()));
    if (message.empty()) {
      message = shell::SaveWholeFile(OutputPath(settings, "TES_" + name + ".bmp"), preview.data(),
                                     static_cast<int32_t>(preview.size()));
    }
    if (!message.empty()) return message;
  }
  // Success returns text too, so a caller can't take a non-empty result for a failure.
  return std::string(shell::kFinishedMessage);
}

}  // namespace picbake::reference
