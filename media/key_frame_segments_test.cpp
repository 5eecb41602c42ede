// A stream cut at its key frames and decoded segment by segment gives the
// frames one decoder of the whole stream gives: open groups (pictures before
// a key frame coded after it), streams of key frames only, damage.
#include "media/key_frame_segments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/library_log.h"
#include "media/output.h"
#include "media/picture_scaler.h"
#include "shell/test_folder.h"

namespace media {
namespace {

constexpr int kWidth = 48, kHeight = 32;
constexpr int kFrameMs = 40;
constexpr DecoderSettings kStrict = {.strict = true, .most_pixels = 0};

struct ClipPlan {
  const char* name;
  const char* encoder;
  int frames;
  int key_frame_interval;  // 0: the encoder's own
  int b_frames;
};

// Detail that moves from frame to frame, so that a frame decoded from the
// wrong references shows it.
Outcome WriteClip(const std::string& path, const ClipPlan& plan) {
  QuietLibraries();
  Output output;
  Outcome outcome = output.Create(path, "");
  if (outcome.ok()) {
    VideoSettings video;
    video.encoders = {plan.encoder};
    video.width = video.source_width = kWidth;
    video.height = video.source_height = kHeight;
    video.clock_rate = 1000;
    video.key_frame_interval = plan.key_frame_interval;
    video.b_frames = plan.b_frames;
    outcome = output.AddVideo(video);
  }
  if (outcome.ok()) outcome = output.Begin();
  std::vector<uint8_t> rgb(kWidth * kHeight * 3);
  for (int n = 0; n < plan.frames && outcome.ok(); ++n) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        uint8_t* pixel = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
        pixel[0] = static_cast<uint8_t>((x + 2 * n) * 9);
        pixel[1] = static_cast<uint8_t>((y * 5 + x * n) & 0xff);
        pixel[2] = static_cast<uint8_t>(((x - n) ^ y) * 16);
      }
    }
    outcome = output.SetPicture(rgb.data());
    if (outcome.ok()) outcome = output.EncodePicture(int64_t{n} * kFrameMs, kFrameMs);
  }
  if (outcome.ok()) outcome = output.EndVideo();
  if (outcome.ok()) outcome = output.Finish();
  return outcome;
}

struct Decoded {
  Outcome outcome;
  std::vector<int64_t> times;
  std::vector<std::vector<uint8_t>> pictures;
  void Add(const Frame& frame, RgbConverter& converter) {
    times.push_back(frame.time);
    pictures.emplace_back();
    EXPECT_TRUE(converter.Convert(frame, pictures.back()));
  }
};

Decoded DecodeWhole(const std::string& path) {
  Decoded decoded;
  Input input;
  RgbConverter converter;
  decoded.outcome = input.Open(path);
  if (decoded.outcome.ok()) decoded.outcome = input.OpenDecoder(input.FirstStream(StreamKind::kVideo), kStrict);
  if (!decoded.outcome.ok()) return decoded;
  decoded.outcome = input.Decode([&](Frame& frame) {
    decoded.Add(frame, converter);
    return true;
  });
  return decoded;
}

struct InSegments {
  Decoded decoded;
  std::vector<SegmentFacts> segments;
  std::vector<bool> checked;
};

// Each segment on a decoder of its own, then (where a check fails) the rest
// in order from the segment before, as the programs put them together.
InSegments DecodeInSegments(const std::string& path, int64_t least_packets) {
  InSegments result;
  Decoded& decoded = result.decoded;
  Input input;
  RgbConverter converter;
  decoded.outcome = input.Open(path);
  if (decoded.outcome.ok()) decoded.outcome = input.OpenDecoder(input.FirstStream(StreamKind::kVideo), kStrict);
  if (!decoded.outcome.ok()) return result;
  std::vector<SharedSegment> segments;
  const Outcome read = input.ReadSegments(least_packets, [&](SharedSegment segment) {
    segments.push_back(std::move(segment));
    return true;
  });
  SegmentDecoder in_order;
  bool ordered = false;
  auto add = [&](Frame& frame) {
    decoded.Add(frame, converter);
    return true;
  };
  for (size_t k = 0; k < segments.size(); ++k) {
    result.segments.push_back(FactsOf(*segments[k]));
    bool stopped = false;
    if (!ordered) {
      Decoded mine;
      const SegmentDecoded alone = DecodeSegment(*segments[k], [&](Frame& frame) {
        mine.Add(frame, converter);
        return true;
      });
      result.checked.push_back(alone.checked);
      if (alone.checked) {
        decoded.times.insert(decoded.times.end(), mine.times.begin(), mine.times.end());
        decoded.pictures.insert(decoded.pictures.end(), mine.pictures.begin(), mine.pictures.end());
        continue;
      }
      ordered = true;
      const Segment& start = k > 0 ? *segments[k - 1] : *segments[k];
      decoded.outcome = in_order.Start(start, *segments[k]);
      if (decoded.outcome.ok() && k > 0) decoded.outcome = in_order.Decode(*segments[k - 1], add, stopped);
      if (!decoded.outcome.ok()) return result;
    }
    decoded.outcome = in_order.Decode(*segments[k], add, stopped);
    if (!decoded.outcome.ok()) return result;
  }
  bool stopped = false;
  if (!read.ok()) {
    decoded.outcome = read;
  } else if (ordered) {
    decoded.outcome = in_order.Finish(add, stopped);
  }
  return result;
}

TEST(KeyFrameSegments, GiveTheFramesOfTheWholeStream) {
  shell::TestFolder folder;
  const ClipPlan plans[] = {
      // Two pictures coded after the one they lie before, across the key
      // frames too (open groups): the segment before takes them.
      {"open_groups.mp4", "mpeg4", 100, 10, 2},
      {"open_groups.mkv", "mpeg4", 100, 10, 2},
      {"closed_groups.avi", "mpeg4", 90, 12, 0},
      // Key frames only: cut every so many packets.
      {"key_frames_only.mkv", "ffv1", 70, 0, 0},
  };
  for (const ClipPlan& plan : plans) {
    SCOPED_TRACE(plan.name);
    const std::string path = folder / plan.name;
    ASSERT_TRUE(WriteClip(path, plan).ok());
    const Decoded whole = DecodeWhole(path);
    ASSERT_TRUE(whole.outcome.ok()) << whole.outcome.reason;
    ASSERT_EQ(whole.times.size(), static_cast<size_t>(plan.frames));
    const InSegments cut = DecodeInSegments(path, 20);
    ASSERT_TRUE(cut.decoded.outcome.ok()) << cut.decoded.outcome.reason;
    EXPECT_EQ(cut.decoded.times, whole.times);
    EXPECT_TRUE(cut.decoded.pictures == whole.pictures);
    // Cut where a key frame comes 20 packets or more after the last cut,
    // each segment checked on its own.
    ASSERT_GE(cut.segments.size(), 3u);
    for (size_t k = 0; k < cut.segments.size(); ++k) {
      SCOPED_TRACE("segment " + std::to_string(k));
      EXPECT_EQ(cut.segments[k].number, static_cast<int64_t>(k));
      EXPECT_EQ(cut.segments[k].last, k + 1 == cut.segments.size());
      if (!cut.segments[k].last) {
        EXPECT_GE(cut.segments[k].packets, 20);
      }
      EXPECT_TRUE(cut.checked[k]);
    }
  }
}

// Damage in the middle: a segment whose check fails is decoded again in
// order from the one before, so the frames given before the damage and the
// damage's place are those of one decoder of the whole stream.
TEST(KeyFrameSegments, DamageEndsWhereTheWholeStreamsDecodingEnds) {
  shell::TestFolder folder;
  const std::string path = folder / "clip.mp4";
  ASSERT_TRUE(WriteClip(path, {"clip.mp4", "mpeg4", 100, 10, 2}).ok());
  std::vector<uint8_t> bytes = folder.Read("clip.mp4");
  for (size_t i = bytes.size() / 2; i < bytes.size() * 2 / 3; i += 5) bytes[i] ^= 0x5a;
  folder.Write("damaged.mp4", bytes);
  const Decoded whole = DecodeWhole(folder / "damaged.mp4");
  ASSERT_EQ(whole.outcome.failure, Failure::kDamaged);
  const InSegments cut = DecodeInSegments(folder / "damaged.mp4", 20);
  EXPECT_EQ(cut.decoded.outcome.failure, Failure::kDamaged);
  EXPECT_EQ(cut.decoded.outcome.at, whole.outcome.at);
  EXPECT_EQ(cut.decoded.times, whole.times);
  EXPECT_TRUE(cut.decoded.pictures == whole.pictures);
  bool some_failed = false;
  for (bool checked : cut.checked) some_failed = some_failed || !checked;
  EXPECT_TRUE(some_failed);
}

}  // namespace
}  // namespace media
