// Which neighbouring frames belong to a frame's scene, and the scene
// histogram that its palette is built from.
//
// With a limit T of 0, 1 or 2, the walk goes from frame f up to 120 frames
// forwards and then backwards, comparing each neighbour with f itself; it
// ends at the first neighbour whose difference from f exceeds
// w × h × 3 × 16 × T, or whose size differs from f's. The u-th neighbour
// (u = 0 the adjacent one) adds (240 − u) / 240 of its histogram. Unlimited
// adds every frame within 1000 on either side at full weight.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "picbake/bmp_frame.h"
#include "picbake/colour_code.h"

namespace picbake {

inline constexpr int kSceneUnlimited = 99;
inline constexpr int32_t kSceneWalk = 120;
inline constexpr int32_t kUnlimitedReach = 1000;
// A neighbour belongs to the scene while its difference stays within
// width × height × 3 bytes × kSceneLimitPerByte × the scene setting; the
// neighbour u steps away weighs (kSceneWeightDenominator − u) / kSceneWeightDenominator.
inline constexpr int64_t kSceneLimitPerByte = 16;
inline constexpr int32_t kSceneWeightDenominator = 240;

// How far from a frame the conversion of that frame looks at pixels of other
// frames: the walk's length, or none when the scene is unlimited (that adds
// histograms only).
int32_t PixelReach(int scene_limit);

// Where the pixels of the frames are found.
class FramePixels {
 public:
  virtual ~FramePixels() = default;
  // Frame g with its bytes, or the text of why it cannot be had. A frame
  // found stays in place while a frame within PixelReach of it is being
  // converted.
  virtual std::string Find(int32_t g, const FrameRecord*& frame) = 0;
};

// The frames of a FrameStore that holds their bytes.
class StoredFramePixels : public FramePixels {
 public:
  explicit StoredFramePixels(const FrameStore& store) : store_(store) {}
  std::string Find(int32_t g, const FrameRecord*& frame) override;

 private:
  const FrameStore& store_;
};

// The verdicts on pairs of frames of one run. Each pair is compared at most
// once however many frames ask (two threads may both compare a pair at the
// same time; the verdict is the same). Safe to use from several threads.
//
// The difference of neighbouring frames k and k + 1 (a step) is kept when
// it is within the limit. Differences obey the triangle inequality, so the
// steps between f and g add up to a bound of their difference: a walk whose
// steps so far stay within the limit needs no comparison at all; and after
// a comparison, its difference plus the steps since bound the next ones.
class SceneJudge {
 public:
  // A difference known to exceed the limit (or of frames of other sizes).
  static constexpr int64_t kBeyondLimit = INT64_MAX;

  // Frames of a store that holds their bytes.
  SceneJudge(const FrameStore& store, int scene_limit);
  // Frames of `frames` (records for the sizes) whose pixels are found in pixels.
  SceneJudge(const FrameStore& frames, FramePixels& pixels, int scene_limit);

  // The difference of frames k and k + 1 (both of the range), or
  // kBeyondLimit; returns the text of why a frame's pixels cannot be had.
  std::string Step(int32_t k, int64_t& difference);

  // Whether g belongs to f's scene; 1 ≤ |f − g| ≤ 120. bound is at least
  // their difference (kBeyondLimit: nothing known). Returns the text of why
  // a frame's pixels cannot be had, else "" with the verdict in same, and
  // in difference their difference when it was compared and found within
  // the limit (else kBeyondLimit).
  std::string Judge(int32_t f, int32_t g, int64_t bound, bool& same, int64_t& difference);

  // The limit of frame f's scene: w × h × 3 × 16 × T.
  int64_t Limit(int32_t f) const;

 private:
  void MakeVerdicts();
  std::string Compare(int32_t f, int32_t g, int64_t limit, int64_t& difference);

  const FrameStore& frames_;
  std::unique_ptr<StoredFramePixels> own_pixels_;  // for a store that holds the bytes
  FramePixels* pixels_;
  int scene_limit_;
  std::unique_ptr<std::atomic<uint8_t>[]> verdicts_;  // [lower frame - first][distance - 1]
  std::unique_ptr<std::atomic<int64_t>[]> steps_;     // [k - first]: D(k, k + 1), or unknown
};

// Frame f's SceneHistogram from the histograms of frames. judge must be made
// for the same frames and limit. Returns "" or the judge's failure.
std::string BuildSceneHistogram(const FrameStore& frames, int32_t f, int scene_limit, SceneJudge& judge,
                                SceneHistogram& out);

}  // namespace picbake
