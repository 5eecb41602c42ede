/*
 * Adds the histograms of a frame's neighbours to its own and decides where its scene ends.
 * BuildSceneHistogram walks outwards in each direction, asks SceneJudge for the step to the next
 * frame and adds the steps up to a bound. Judge turns to pixels only when that bound is beyond the
 * limit and no verdict is stored yet. Verdicts and steps lie in atomic arrays shared by the
 * threads that use one judge. Failures travel up as texts, and an empty text means success.
 */
#include "picbake/scene_judgement.h"

#include <algorithm>
#include <cstdlib>

#include "picbake/frame_difference.h"

namespace picbake {
namespace {

constexpr int64_t kLimitPerByte = kSceneLimitPerByte;
constexpr uint32_t kWeightDenominator = kSceneWeightDenominator;

enum Verdict : uint8_t { kUnknown = 0, kSame = 1, kDifferent = 2 };
// Differences are never negative, so −1 is free to mark a step not yet worked out.
constexpr int64_t kUnknownStep = -1;

void AddHistogram(SceneHistogram& out, const ColourHistogram& add) {
  for (int i = 0; i < kColourCodes; ++i) out[i] += add[i];
}

// out[i] += (240 − u) × add[i] / 240. Counts are never negative, so the
// unsigned form gives the same quotients.
void AddWeightedHistogram(SceneHistogram& out, const ColourHistogram& add, int32_t u) {
  const uint32_t weight = kWeightDenominator - static_cast<uint32_t>(u);
  for (int i = 0; i < kColourCodes; ++i) {
    // Rounds down for each code and frame: a count of 7 at u = 60 adds 180 × 7 / 240 = 5.
    out[i] += static_cast<int32_t>(weight * static_cast<uint32_t>(add[i]) / kWeightDenominator);
  }
}

}  // namespace

int32_t PixelReach(int scene_limit) { return scene_limit == kSceneUnlimited ? 0 : kSceneWalk; }

std::string StoredFramePixels::Find(int32_t g, const FrameRecord*& frame) {
  frame = &store_.frame(g);
  return {};
}

// pixels_ takes its pointer from own_pixels_, so the class must go on declaring own_pixels_ first.
// The store is held by reference and must outlive the judge.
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
  // Without a limit or without frames both arrays stay null, so Step and Judge must not be called
  // then.
  if (scene_limit_ != kSceneUnlimited && !frames_.frames.empty()) {
    const size_t count = frames_.frames.size() * kSceneWalk;
    verdicts_ = std::make_unique<std::atomic<uint8_t>[]>(count);
    for (size_t i = 0; i < count; ++i) verdicts_[i].store(kUnknown, std::memory_order_relaxed);
    steps_ = std::make_unique<std::atomic<int64_t>[]>(frames_.frames.size());
    for (size_t i = 0; i < frames_.frames.size(); ++i) steps_[i].store(kUnknownStep, std::memory_order_relaxed);
  }
}

int64_t SceneJudge::Limit(int32_t f) const {
  const FrameRecord& frame = frames_.frame(f);
  // Widened first, so the product is formed in 64 bits. A 256 × 212 frame at T = 2 gives 5210112;
  // T = 0 accepts only frames without any difference.
  return static_cast<int64_t>(frame.width) * frame.height * 3 * kLimitPerByte * scene_limit_;
}

// The difference of f and g when within limit, else kBeyondLimit (frames of
// other sizes are never compared).
std::string SceneJudge::Compare(int32_t f, int32_t g, int64_t limit, int64_t& difference) {
  const FrameRecord& a = frames_.frame(f);
  const FrameRecord& b = frames_.frame(g);
  difference = kBeyondLimit;
  if (a.width != b.width || a.height != b.height) return {};
  const FrameRecord* pixels_a = nullptr;
  const FrameRecord* pixels_b = nullptr;
  std::string message = pixels_->Find(f, pixels_a);
  // The first frame has to stay in place while the second is looked up, as both are read together
  // below.
  if (message.empty()) message = pixels_->Find(g, pixels_b);
  if (!message.empty()) return message;
  const int64_t sum = FrameDifference(*pixels_a, *pixels_b, limit);
  if (sum <= limit) difference = sum;
  return {};
}

std::string SceneJudge::Step(int32_t k, int64_t& difference) {
  std::atomic<int64_t>& step = steps_[static_cast<size_t>(k - frames_.first)];
  // Relaxed order is enough: the value stands alone, and no other data is read on the strength of
  // it.
  difference = step.load(std::memory_order_relaxed);
  if (difference != kUnknownStep) return {};
  std::string message = Compare(k, k + 1, Limit(k), difference);
  if (!message.empty()) return message;
  // A step beyond the limit is stored too, as kBeyondLimit, so it is not compared again either.
  step.store(difference, std::memory_order_relaxed);
  return {};
}

std::string SceneJudge::Judge(int32_t f, int32_t g, int64_t bound, bool& same, int64_t& difference) {
  const int32_t lower = std::min(f, g);
  const int32_t distance = std::abs(f - g);
  // The slot depends on the lower frame and the distance, so both orders of a pair share it: with
  // first = 10, frames 15 and 12 use 2 × 120 + 2 = 242.
  std::atomic<uint8_t>& verdict =
      verdicts_[static_cast<size_t>(lower - frames_.first) * kSceneWalk + static_cast<size_t>(distance - 1)];
  const uint8_t known = verdict.load(std::memory_order_relaxed);
  difference = kBeyondLimit;
  if (known != kUnknown) {
    // A stored verdict brings no difference with it, so difference stays kBeyondLimit even when
    // same is true.
    same = known == kSame;
    return {};
  }
  // Frames of one size give the same difference and limit either way round.
  const int64_t limit = Limit(f);
  const FrameRecord& a = frames_.frame(f);
  const FrameRecord& b = frames_.frame(g);
  if (a.width != b.width || a.height != b.height) {
    same = false;
  } else if (bound <= limit) {
    same = true;
  } else {
    // Neighbours go through Step, which may hold their difference already.
    std::string message = distance == 1 ? Step(lower, difference) : Compare(f, g, limit, difference);
    // Returns before the verdict is stored, so a later call tries the pair again.
    if (!message.empty()) return message;
    same = difference <= limit;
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
  const int64_t limit = judge.Limit(f);
  // a + b, or kBeyondLimit once beyond the limit.
  auto add = [limit](int64_t a, int64_t b) {
    // The sum is tested as a subtraction after both parts are known to be within the limit; adding
    // to kBeyondLimit would overflow.
    return a <= limit && b <= limit && a <= limit - b ? a + b : SceneJudge::kBeyondLimit;
  };
  for (int direction : {1, -1}) {
    // Bounds of the difference from f to g (every frame passed has f's
    // size): the steps from f, and the difference of the last frame
    // compared with f plus the steps since.
    int64_t steps = 0, since_compared = SceneJudge::kBeyondLimit;
    for (int32_t u = 0; u < kSceneWalk; ++u) {
      const int32_t g = f + direction * (u + 1);
      if (g > end || g < start) break;
      int64_t step = SceneJudge::kBeyondLimit;
      // A step is named by its lower frame: from f = 10, reaching 13 needs step 12 and reaching 7
      // needs step 7.
      std::string message = judge.Step(direction > 0 ? g - 1 : g, step);
      if (!message.empty()) return message;
      steps = add(steps, step);
      since_compared = add(since_compared, step);
      bool same = false;
      int64_t difference = SceneJudge::kBeyondLimit;
      // With a limit of 100 and steps 60, 60, 50, the first needs no comparison with f. The second
      // bound is beyond the limit, so frames are compared; if that gives 30, the third bound is 30
      // + 50 = 80 and needs none.
      message = judge.Judge(f, g, std::min(steps, since_compared), same, difference);
      if (!message.empty()) return message;
      // Ends this direction only; frames further on do not count even if they resemble f again.
      if (!same) break;
      if (difference != SceneJudge::kBeyondLimit) since_compared = difference;
      AddWeightedHistogram(out, frames.frame(g).histogram, u);
    }
  }
  return {};
}

}  // namespace picbake
