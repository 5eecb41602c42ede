#include "picbake/scene_judgement.h"

#include <algorithm>
#include <cstdlib>

#include "picbake/frame_difference.h"

namespace picbake {
namespace {

constexpr int64_t kLimitPerByte = 16;
constexpr uint32_t kWeightDenominator = 240;

enum Verdict : uint8_t { kUnknown = 0, kSame = 1, kDifferent = 2 };

void AddHistogram(SceneHistogram& out, const ColourHistogram& add) {
  for (int i = 0; i < kColourCodes; ++i) out[i] += add[i];
}

// out[i] += (240 − u) × add[i] / 240. Counts are never negative, so the
// unsigned form gives the same quotients.
void AddWeightedHistogram(SceneHistogram& out, const ColourHistogram& add, int32_t u) {
  const uint32_t weight = kWeightDenominator - static_cast<uint32_t>(u);
  for (int i = 0; i < kColourCodes; ++i) {
    out[i] += static_cast<int32_t>(weight * static_cast<uint32_t>(add[i]) / kWeightDenominator);
  }
}

}  // namespace

SceneJudge::SceneJudge(const FrameStore& store, int scene_limit) : store_(store), scene_limit_(scene_limit) {
  if (scene_limit != kSceneUnlimited && !store.frames.empty()) {
    const size_t count = store.frames.size() * kSceneWalk;
    verdicts_ = std::make_unique<std::atomic<uint8_t>[]>(count);
    for (size_t i = 0; i < count; ++i) verdicts_[i].store(kUnknown, std::memory_order_relaxed);
  }
}

bool SceneJudge::SameScene(int32_t f, int32_t g) {
  const int32_t lower = std::min(f, g);
  const int32_t distance = std::abs(f - g);
  std::atomic<uint8_t>& verdict =
      verdicts_[static_cast<size_t>(lower - store_.first) * kSceneWalk + static_cast<size_t>(distance - 1)];
  const uint8_t known = verdict.load(std::memory_order_relaxed);
  if (known != kUnknown) return known == kSame;

  // Frames of one size give the same difference and limit either way round.
  const FrameRecord& a = store_.frame(f);
  const FrameRecord& b = store_.frame(g);
  bool same = false;
  if (a.width == b.width && a.height == b.height) {
    const int64_t limit = static_cast<int64_t>(a.width) * a.height * 3 * kLimitPerByte * scene_limit_;
    same = FrameDifference(a, b, limit) <= limit;
  }
  verdict.store(same ? kSame : kDifferent, std::memory_order_relaxed);
  return same;
}

void BuildSceneHistogram(const FrameStore& store, int32_t f, int scene_limit, SceneJudge& judge,
                         SceneHistogram& out) {
  out = store.frame(f).histogram;
  const int32_t start = store.first, end = store.last();
  if (scene_limit == kSceneUnlimited) {
    for (int32_t g = f + 1; g <= std::min(end, f + kUnlimitedReach); ++g) AddHistogram(out, store.frame(g).histogram);
    for (int32_t g = f - 1; g >= std::max(start, f - kUnlimitedReach); --g) AddHistogram(out, store.frame(g).histogram);
    return;
  }
  for (int32_t u = 0; u < kSceneWalk && f + u + 1 <= end; ++u) {
    const int32_t g = f + u + 1;
    if (!judge.SameScene(f, g)) break;
    AddWeightedHistogram(out, store.frame(g).histogram, u);
  }
  for (int32_t u = 0; u < kSceneWalk && f - u - 1 >= start; ++u) {
    const int32_t g = f - u - 1;
    if (!judge.SameScene(f, g)) break;
    AddWeightedHistogram(out, store.frame(g).histogram, u);
  }
}

}  // namespace picbake
