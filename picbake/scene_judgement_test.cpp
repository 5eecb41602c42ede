#include "picbake/scene_judgement.h"

#include <gtest/gtest.h>

#include <random>

#include "picbake/reference/plain_conversion.h"
#include "picbake/frame_difference.h"
#include "picbake/test_frames.h"

namespace picbake {
namespace {

using testing::Bytes;

// A 4 × 1 frame: three pixels of one grey and a last pixel of another
// colour, the grey shifted by delta in all 12 bytes.
Bytes Frame4x1(int delta, samplegen::Rgb last = {10, 200, 10}) {
  return testing::Bitmap(4, 1, [&](int x, int) {
    const auto v = static_cast<uint8_t>(100 + delta);
    return x == 3 ? samplegen::Rgb{static_cast<uint8_t>(last.r + delta), static_cast<uint8_t>(last.g + delta),
                                   static_cast<uint8_t>(last.b + delta)}
                  : samplegen::Rgb{v, v, v};
  });
}

// f's histogram plus (240 − u) / 240 of each listed neighbour's, u = its
// distance from f less one.
SceneHistogram Expected(const FrameStore& store, int32_t f, std::initializer_list<int32_t> neighbours) {
  SceneHistogram sum = store.frame(f).histogram;
  for (int32_t g : neighbours) {
    const int32_t u = std::abs(g - f) - 1;
    for (int i = 0; i < kColourCodes; ++i) sum[i] += (240 - u) * store.frame(g).histogram[i] / 240;
  }
  return sum;
}

TEST(BuildSceneHistogram, Walks) {
  struct Case {
    const char* what;
    std::vector<Bytes> files;  // frames 10, 11, …
    int32_t f;
    int limit;
    std::initializer_list<int32_t> added;
  };
  const Bytes far = Frame4x1(60);
  const Case cases[] = {
      {"alone in its range", {Frame4x1(0)}, 10, 1, {}},
      {"T = 1: 16 in every byte is the limit and counts", {Frame4x1(0), Frame4x1(16)}, 10, 1, {11}},
      {"T = 1: 17 in every byte ends the walk", {Frame4x1(0), Frame4x1(17)}, 10, 1, {}},
      {"T = 0: one byte different ends the walk", {Frame4x1(0), Frame4x1(0, {10, 200, 11})}, 10, 0, {}},
      {"T = 0: identical frames count", {Frame4x1(0), Frame4x1(0), Frame4x1(0)}, 10, 0, {11, 12}},
      {"T = 1: weights 240/240, 239/240, then a far frame ends it",
       {Frame4x1(0), Frame4x1(3), Frame4x1(-3), far, Frame4x1(0)}, 10, 1, {11, 12}},
      {"T = 2: the first differing frame ends the walk though the next is identical",
       {Frame4x1(1), Frame4x1(0), far, Frame4x1(0)}, 11, 2, {10}},
      {"both directions", {Frame4x1(5), far, Frame4x1(1), Frame4x1(0), Frame4x1(2), far}, 13, 1, {12, 14}},
      {"a neighbour of another size ends the walk", {Frame4x1(0), testing::SolidBitmap(8, 1, {100, 100, 100}), Frame4x1(0)},
       10, 2, {}},
      {"unlimited takes every frame without comparing", {Frame4x1(0), far, testing::SolidBitmap(8, 2, {1, 2, 3})}, 11,
       kSceneUnlimited, {}},
  };
  for (const Case& c : cases) {
    const testing::HeldFrames store_frames(c.files, 10);
    const FrameStore& store = store_frames.store;
    ASSERT_EQ(store.frames.size(), c.files.size()) << c.what;
    SceneJudge judge(store, c.limit);
    SceneHistogram scene;
    BuildSceneHistogram(store, c.f, c.limit, judge, scene);
    SceneHistogram expected = Expected(store, c.f, c.added);
    if (c.limit == kSceneUnlimited) {
      expected.fill(0);
      for (const FrameRecord& frame : store.frames) {
        for (int i = 0; i < kColourCodes; ++i) expected[i] += frame.histogram[i];
      }
    }
    EXPECT_EQ(scene, expected) << c.what;
  }
}

TEST(BuildSceneHistogram, WeightsAreCutPerEntry) {
  // Four pixels of one code at 239/240 add 3, not 4.
  const Bytes near = testing::SolidBitmap(4, 1, {100, 100, 100});
  const testing::HeldFrames store_frames({near, near, near});
  const FrameStore& store = store_frames.store;
  SceneJudge judge(store, 1);
  SceneHistogram scene;
  BuildSceneHistogram(store, 0, 1, judge, scene);
  EXPECT_EQ(scene[ColourCodeOf(100, 100, 100)], 4 + 4 + 3);
}

TEST(BuildSceneHistogram, ALimitedWalkEndsAfter120FramesEachWay) {
  // 123 identical frames: the first and the last frame each add the 120
  // nearest (the 120th at 121/240) and never the two beyond them.
  const std::vector<Bytes> files(123, Frame4x1(0));
  const testing::HeldFrames store_frames(files);
  const FrameStore& store = store_frames.store;
  SceneJudge judge(store, 0);
  for (int32_t f : {0, 122}) {
    SceneHistogram expected = store.frame(f).histogram;
    for (int32_t u = 0; u < 120; ++u) {
      const int32_t g = f == 0 ? u + 1 : f - u - 1;
      for (int i = 0; i < kColourCodes; ++i) expected[i] += (240 - u) * store.frame(g).histogram[i] / 240;
    }
    SceneHistogram scene;
    BuildSceneHistogram(store, f, 0, judge, scene);
    EXPECT_EQ(scene, expected) << "frame " << f;
  }
}

TEST(BuildSceneHistogram, UnlimitedReachesAThousandFramesEachWay) {
  // Frames 500..2500 are grey, the others red: frame 1500 sees only grey.
  const Bytes grey = testing::SolidBitmap(4, 1, {100, 100, 100});
  const Bytes red = testing::SolidBitmap(4, 1, {250, 0, 0});
  std::vector<Bytes> files;
  for (int i = 0; i < 3000; ++i) files.push_back(i >= 500 && i <= 2500 ? grey : red);
  const testing::HeldFrames store_frames(files);
  const FrameStore& store = store_frames.store;
  SceneJudge judge(store, kSceneUnlimited);
  SceneHistogram scene;
  BuildSceneHistogram(store, 1500, kSceneUnlimited, judge, scene);
  EXPECT_EQ(scene[ColourCodeOf(100, 100, 100)], 2001 * 4);
  EXPECT_EQ(scene[ColourCodeOf(250, 0, 0)], 0);
  BuildSceneHistogram(store, 0, kSceneUnlimited, judge, scene);
  EXPECT_EQ(scene[ColourCodeOf(250, 0, 0)], 500 * 4);
  EXPECT_EQ(scene[ColourCodeOf(100, 100, 100)], 501 * 4);
}

TEST(FrameDifference, SumsEveryByteOfEveryRow) {
  std::mt19937 random(5);
  for (int w : {4, 8, 12, 44, 256}) {
    auto noise = [&](int, int) {
      return samplegen::Rgb{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                            static_cast<uint8_t>(random())};
    };
    const Bytes a = testing::Bitmap(w, 3, noise), b = testing::Bitmap(w, 3, noise);
    const testing::HeldFrames store_frames({a, b});
    const FrameStore& store = store_frames.store;
    EXPECT_EQ(FrameDifference(store.frames[0], store.frames[1]),
              reference::FrameDifference(store.frames[0], store.frames[1]))
        << w;
    EXPECT_GT(FrameDifference(store.frames[0], store.frames[1], 10), 10);
  }
}

// Random series of small frames that drift, jump and change size: the
// cached judgement agrees with comparing every neighbour anew.
TEST(BuildSceneHistogram, AgreesWithTheStraightforwardWalk) {
  for (unsigned seed : {11u, 12u, 13u}) {
    std::mt19937 random(seed);
    std::vector<Bytes> files;
    int level = 100;
    for (int i = 0; i < 150; ++i) {
      const int kind = static_cast<int>(random() % 20);
      if (kind == 0) level = static_cast<int>(random() % 200) + 20;  // a new scene
      const int w = kind == 1 ? 12 : 8;
      level += static_cast<int>(random() % 5) - 2;
      files.push_back(testing::Bitmap(w, 3, [&](int x, int y) {
        const int grain = static_cast<int>(random() % 9) - 4;
        const auto v = static_cast<uint8_t>(std::clamp(level + grain + 8 * x - 4 * y, 0, 255));
        return samplegen::Rgb{v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2)};
      }));
    }
    const testing::HeldFrames store_frames(files, 7);
    const FrameStore& store = store_frames.store;
    for (int limit : {0, 1, 2, kSceneUnlimited}) {
      SceneJudge judge(store, limit);
      for (int32_t f = store.first; f <= store.last(); ++f) {
        SceneHistogram fast, slow;
        BuildSceneHistogram(store, f, limit, judge, fast);
        reference::BuildSceneHistogram(store, f, limit, slow);
        ASSERT_EQ(fast, slow) << "seed " << seed << " limit " << limit << " frame " << f;
      }
    }
  }
}

// Pixels of a held store, counting how often frames are asked for.
class CountingPixels : public FramePixels {
 public:
  explicit CountingPixels(const FrameStore& store) : stored_(store) {}
  std::string Find(int32_t g, const FrameRecord*& frame) override {
    ++finds;
    return stored_.Find(g, frame);
  }
  int finds = 0;

 private:
  StoredFramePixels stored_;
};

// Neighbouring differences add up to a bound: while the steps from f stay
// within the limit, its walk needs no comparison of f with another frame.
// Each step is compared once (two frames asked for), whatever the walks.
TEST(BuildSceneHistogram, StepsWithinTheLimitDecideWithoutComparing) {
  struct Case {
    const char* what;
    int delta_every;  // the grey moves by one in all bytes every so many frames
    int limit;
    int most_finds;
  };
  const Case cases[] = {
      {"identical frames, T = 0", 1000, 0, 2 * 39},
      {"a drift of 1 a frame, T = 1: 16 steps make the limit, the 17th needs comparing", 1, 1, 2 * 39 + 2 * 40 * 2},
  };
  for (const Case& c : cases) {
    std::vector<Bytes> files;
    for (int i = 0; i < 40; ++i) files.push_back(Frame4x1(i / c.delta_every));
    const testing::HeldFrames store_frames(files);
    const FrameStore& store = store_frames.store;
    CountingPixels pixels(store);
    SceneJudge judge(store, pixels, c.limit);
    for (int32_t f = 0; f < 40; ++f) {
      SceneHistogram fast, slow;
      ASSERT_EQ(BuildSceneHistogram(store, f, c.limit, judge, fast), "");
      reference::BuildSceneHistogram(store, f, c.limit, slow);
      ASSERT_EQ(fast, slow) << c.what << ", frame " << f;
    }
    EXPECT_LE(pixels.finds, c.most_finds) << c.what;
  }
}

}  // namespace
}  // namespace picbake
