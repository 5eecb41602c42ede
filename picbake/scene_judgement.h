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
#include <memory>

#include "picbake/bmp_frame.h"
#include "picbake/colour_code.h"

namespace picbake {

inline constexpr int kSceneUnlimited = 99;
inline constexpr int32_t kSceneWalk = 120;
inline constexpr int32_t kUnlimitedReach = 1000;

// The verdicts on pairs of frames of one run. Each pair is compared at most
// once however many frames ask (two threads may both compare a pair at the
// same time; the verdict is the same). Safe to use from several threads.
class SceneJudge {
 public:
  SceneJudge(const FrameStore& store, int scene_limit);

  // Whether g belongs to f's scene; 1 ≤ |f − g| ≤ 120.
  bool SameScene(int32_t f, int32_t g);

 private:
  const FrameStore& store_;
  int scene_limit_;
  std::unique_ptr<std::atomic<uint8_t>[]> verdicts_;  // [lower frame - first][distance - 1]
};

// Frame f's SceneHistogram. judge must be made for the same store and limit.
void BuildSceneHistogram(const FrameStore& store, int32_t f, int scene_limit, SceneJudge& judge,
                         SceneHistogram& out);

}  // namespace picbake
