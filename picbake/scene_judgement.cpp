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

int32_t PixelReach(int scene_limit) { return scene_limit == kSceneUnlimited ? 0 : kSceneWalk; }

std::string StoredFramePixels::Find(int32_t g, const FrameRecord*& frame) {
  frame = &store_.frame(g);
  return {};
}

SceneJudge::SceneJudge(const FrameStore& store, int scene_limit)
    : frames_(store),
      own_pixels_(std::make_unique<StoredFramePixels>(store)),
      pixels_(own_pixels_.get()),
      scene_limit_(scene_limit) {
  MakeVerdicts();
}

SceneJudge::SceneJudge(const FrameStore& frames, FramePixels& pixels, int scene_limit)
    : frames_(frames), pixels_(&pixels), scene_limit_(scene_limit) {
  MakeVerdicts();
}

void SceneJudge::MakeVerdicts() {
  if (scene_limit_ != kSceneUnlimited && !frames_.frames.empty()) {
    const size_t count = frames_.frames.size() * kSceneWalk;
    verdicts_ = std::make_unique<std::atomic<uint8_t>[]>(count);
    for (size_t i = 0; i < count; ++i) verdicts_[i].store(kUnknown, std::memory_order_relaxed);
  }
}

std::string SceneJudge::Judge(int32_t f, int32_t g, bool& same) {
  const int32_t lower = std::min(f, g);
  const int32_t distance = std::abs(f - g);
  std::atomic<uint8_t>& verdict =
      verdicts_[static_cast<size_t>(lower - frames_.first) * kSceneWalk + static_cast<size_t>(distance - 1)];
  const uint8_t known = verdict.load(std::memory_order_relaxed);
  if (known != kUnknown) {
    same = known == kSame;
    return {};
  }

  // Frames of one size give the same difference and limit either way round.
  const FrameRecord& a = frames_.frame(f);
  const FrameRecord& b = frames_.frame(g);
  same = false;
  if (a.width == b.width && a.height == b.height) {
    const FrameRecord* pixels_a = nullptr;
    const FrameRecord* pixels_b = nullptr;
    std::string message = pixels_->Find(f, pixels_a);
    if (message.empty()) message = pixels_->Find(g, pixels_b);
    if (!message.empty()) return message;
    const int64_t limit = static_cast<int64_t>(a.width) * a.height * 3 * kLimitPerByte * scene_limit_;
    same = FrameDifference(*pixels_a, *pixels_b, limit) <= limit;
  }
  verdict.store(same ? kSame : kDifferent, std::memory_order_relaxed);
  return {};
}

std::string BuildSceneHistogram(const FrameStore& frames, int32_t f, int scene_limit, SceneJudge& judge,
                                SceneHistogram& out) {
  out = frames.frame(f).histogram;
  const int32_t start = frames.first, end = frames.last();
  if (scene_limit == kSceneUnlimited) {
    for (int32_t g = f + 1; g <= std::min(end, f + kUnlimitedReach); ++g) AddHistogram(out, frames.frame(g).histogram);
    for (int32_t g = f - 1; g >= std::max(start, f - kUnlimitedReach); --g) AddHistogram(out, frames.frame(g).histogram);
    return {};
  }
  for (int direction : {1, -1}) {
    for (int32_t u = 0; u < kSceneWalk; ++u) {
      const int32_t g = f + direction * (u + 1);
      if (g > end || g < start) break;
      bool same = false;
      std::string message = judge.Judge(f, g, same);
      if (!message.empty()) return message;
      if (!same) break;
      AddWeightedHistogram(out, frames.frame(g).histogram, u);
    }
  }
  return {};
}

}  // namespace picbake
