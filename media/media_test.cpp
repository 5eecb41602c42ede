// The media library's edge: what Output writes Input reads back (frames,
// times, pictures, sound tracks), and the libraries' failures arrive as
// outcomes with their words and the place of the damage.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "media/input.h"
#include "media/library_log.h"
#include "media/output.h"
#include "media/picture_scaler.h"
#include "media/sound_converter.h"
#include "shell/test_folder.h"

namespace media {
namespace {

constexpr int kWidth = 32, kHeight = 16;
// Few enough that the last grey, 40 + 30 * 5 = 190, still fits in a byte.
constexpr int kFrames = 6;
constexpr int kFrameMs = 40;
constexpr int kSoundRate = 8000;
constexpr DecoderSettings kStrict = {.strict = true, .most_pixels = 0};

// A clip of kFrames pictures (frame n a flat grey of 40 + 30n, or a detailed
// pattern), a sound track of a tone, the container chosen by the name.
Outcome WriteClip(const std::string& path, const std::string& video_encoder, bool sound, bool detail = false) {
  // The log level belongs to the whole process, so it stays quiet while a test reads the clip
  // afterwards.
  QuietLibraries();
  Output output;
  // Every later step runs only while outcome is ok, so the first failure is the one returned and
  // nothing overwrites it.
  Outcome outcome = output.Create(path, "");
  if (outcome.ok()) {
    VideoSettings video;
    video.encoders = {video_encoder};
    video.width = video.source_width = kWidth;
    video.height = video.source_height = kHeight;
    video.clock_rate = 1000;  // milliseconds
    outcome = output.AddVideo(video);
  }
  if (outcome.ok() && sound) {
    SoundSettings track;
    track.encoder = "pcm_s16le";
    track.rate = kSoundRate;
    track.channels = 2;
    track.language = "jpn";
    outcome = output.AddSound(track);
  }
  if (outcome.ok()) outcome = output.Begin();
  std::vector<uint8_t> rgb(kWidth * kHeight * 3);
  for (int n = 0; n < kFrames && outcome.ok(); ++n) {
    for (size_t i = 0; i < rgb.size(); ++i) {
      // The cast keeps the low eight bits, so the pattern wraps: byte 10 of picture 1 is (700 +
      // 130) >> 3 = 103. Flat pictures compress to very little, while this detail gives an encoder
      // real data to store.
      rgb[i] = static_cast<uint8_t>(detail ? (i * i * 7 + i * 13 * n) >> 3 : 40 + 30 * n);
    }
    outcome = output.SetPicture(rgb.data());
    if (outcome.ok()) outcome = output.EncodePicture(n * kFrameMs, kFrameMs);
  }
  if (outcome.ok()) outcome = output.EndVideo();
  if (outcome.ok() && sound) {
    // A quarter of a second is 2000 samples per channel. The tone stays within half of full scale,
    // so the conversion to 16 bits cannot overflow.
    outcome = output.WriteSound(0, kSoundRate / 4, [](int64_t n) { return 0.5 * std::sin(n * 0.1); });
  }
  if (outcome.ok()) outcome = output.Finish();
  // Close is not called: the destructor of output closes the file on return, before a test opens
  // it for reading.
  return outcome;
}

TEST(Media, WhatOutputWritesInputReadsBack) {
  shell::TestFolder folder;
  const std::string path = folder / "clip.mkv";
  // FFV1 is lossless, so the greys can differ only by the conversions between RGB and YUV.
  ASSERT_TRUE(WriteClip(path, "ffv1", true).ok());

  Input input;
  ASSERT_TRUE(input.Open(path).ok());
  const int video = input.FirstStream(StreamKind::kVideo);
  const int sound = input.FirstStream(StreamKind::kSound);
  ASSERT_GE(video, 0);
  ASSERT_GE(sound, 0);
  EXPECT_EQ(input.BestStream(StreamKind::kSound, video), sound);
  const StreamFacts picture = input.Facts(video);
  EXPECT_EQ(picture.codec, "ffv1");
  EXPECT_EQ(picture.width, kWidth);
  EXPECT_EQ(picture.height, kHeight);
  const StreamFacts track = input.Facts(sound);
  EXPECT_EQ(track.kind, StreamKind::kSound);
  EXPECT_EQ(track.codec, "pcm_s16le");
  EXPECT_EQ(track.channels, 2);
  EXPECT_EQ(track.language, "jpn");
  EXPECT_FALSE(input.IsStill());

  ASSERT_TRUE(input.OpenDecoder(video, kStrict).ok());
  std::vector<int64_t> times;
  std::vector<int> greys;
  RgbConverter to_rgb;
  std::vector<uint8_t> rgb;
  const Outcome decoded = input.Decode([&](Frame& frame) {
    times.push_back(frame.time);
    EXPECT_TRUE(to_rgb.Convert(frame, rgb));
    // The picture is flat, so one byte from the middle stands for all of it.
    greys.push_back(rgb.at(rgb.size() / 2));
    return true;
  });
  ASSERT_TRUE(decoded.ok()) << decoded.reason;
  ASSERT_EQ(times.size(), static_cast<size_t>(kFrames));
  for (int n = 0; n < kFrames; ++n) {
    // Frame times are in microseconds and the clip's in milliseconds: picture 3 lies 3 * 40 * 1000
    // = 120000 after the first. Measuring from the first frame keeps a container's start offset
    // out of the test.
    EXPECT_EQ(times[n] - times[0], int64_t{n} * kFrameMs * 1000) << n;
    EXPECT_NEAR(greys[n], 40 + 30 * n, 2) << n;
  }
}

TEST(Media, TakeStopsTheDecodingWithoutAFailure) {
  shell::TestFolder folder;
  const std::string path = folder / "clip.mkv";
  ASSERT_TRUE(WriteClip(path, "ffv1", false).ok());
  Input input;
  ASSERT_TRUE(input.Open(path).ok());
  ASSERT_TRUE(input.OpenDecoder(input.FirstStream(StreamKind::kVideo), kStrict).ok());
  int frames = 0;
  // The callback returns true for the first frame and false for the second. With six frames in the
  // clip, a count of exactly 2 shows that its answer stopped the decoding, and ok() that stopping
  // is no failure.
  EXPECT_TRUE(input.Decode([&](Frame&) { return ++frames < 2; }).ok());
  EXPECT_EQ(frames, 2);
}

TEST(Media, TheSoundIsMixedToMonoAtTheRateAsked) {
  shell::TestFolder folder;
  const std::string path = folder / "clip.mkv";
  ASSERT_TRUE(WriteClip(path, "ffv1", true).ok());
  Input input;
  ASSERT_TRUE(input.Open(path).ok());
  ASSERT_TRUE(input.OpenDecoder(input.FirstStream(StreamKind::kSound), kStrict).ok());
  MonoConverter converter(2 * kSoundRate);
  std::vector<int16_t> out(1 << 16);
  int total = 0;
  ASSERT_TRUE(input
                  .Decode([&](Frame& frame) {
                    // The converter is started from the first decoded frame, since Start takes a
                    // frame to learn from.
                    if (!converter.started()) {
                      EXPECT_TRUE(converter.Start(frame).ok());
                    }
                    int got = 0;
                    // Each call writes behind the samples already there and is told the room left,
                    // so out collects one continuous track.
                    EXPECT_TRUE(converter.Convert(&frame, out.data() + total, static_cast<int>(out.size()) - total, got).ok());
                    total += got;
                    return true;
                  })
                  .ok());
  int got = 0;
  // A resampler holds back some samples until it knows what follows. A null frame asks for them,
  // and the loop repeats until a call yields none.
  while (converter.Convert(nullptr, out.data() + total, static_cast<int>(out.size()) - total, got).ok() && got > 0) {
    total += got;
  }
  // A quarter of a second at twice the rate, within the resampler's filter.
  EXPECT_NEAR(total, kSoundRate / 2, 32);
}

TEST(Media, FailuresArriveAsOutcomes) {
  shell::TestFolder folder;
  folder.Write("not-a-video.mkv", std::vector<uint8_t>(64, 'x'));
  Input input;
  const Outcome opened = input.Open(folder / "not-a-video.mkv");
  EXPECT_EQ(opened.failure, Failure::kNotOpened);
  EXPECT_FALSE(opened.reason.empty());

  // AddVideo fails before Begin is reached, so no file is created for this clip.
  const Outcome no_encoder = WriteClip(folder / "clip.mkv", "no-such-encoder", false);
  EXPECT_EQ(no_encoder.failure, Failure::kNoEncoder);
  EXPECT_EQ(no_encoder.name, "no-such-encoder");

  Output output;
  // With no container named, the muxer is sought by the path's extension, and none answers to this
  // one.
  EXPECT_EQ(output.Create(folder / "clip.no-such-container", "").failure, Failure::kNoContainer);
  EXPECT_TRUE(HasEncoder("mpeg4"));
  EXPECT_FALSE(HasEncoder("no-such-encoder"));
}

TEST(Media, AStrictDecoderReportsDamageWithItsPlace) {
  shell::TestFolder folder;
  const std::string path = folder / "clip.mp4";
  // The detailed pattern makes the coded pictures large enough for the damage below to hit them.
  ASSERT_TRUE(WriteClip(path, "mpeg4", false, true).ok());
  // Bytes in the pictures' data flipped: the decoder finds them damaged.
  std::vector<uint8_t> bytes = folder.Read("clip.mp4");
  // Every seventh byte from the middle up to three quarters changes: in a file of 8000 bytes, 286
  // bytes from 4000 on. The end stays whole because the MP4 writer puts its index there by
  // default, and without it Open would fail before any decoding.
  for (size_t i = bytes.size() / 2; i < bytes.size() * 3 / 4; i += 7) bytes[i] ^= 0x33;
  folder.Write("clip.mp4", bytes);

  for (const bool strict : {true, false}) {
    Input input;
    ASSERT_TRUE(input.Open(path).ok());
    ASSERT_TRUE(input.OpenDecoder(input.FirstStream(StreamKind::kVideo), {.strict = strict, .most_pixels = 0}).ok());
    int frames = 0;
    // The count is above zero after each increment, so the callback never stops the decoding
    // itself: an early end comes from the damage.
    const Outcome decoded = input.Decode([&](Frame&) { return ++frames > 0; });
    if (strict) {
      ASSERT_EQ(decoded.failure, Failure::kDamaged);
      EXPECT_FALSE(decoded.reason.empty());
      EXPECT_GE(decoded.at, 0);
      EXPECT_LT(frames, kFrames);
    } else {
      // What cannot be read is passed over.
      EXPECT_TRUE(decoded.ok());
      EXPECT_GT(frames, 0);
    }
  }
}

TEST(Media, AFlatPictureStaysFlatScaledByArea) {
  std::vector<uint8_t> from(8 * 4 * 3, 90), to(4 * 2 * 3, 0);
  BgrResizer resizer;
  ASSERT_TRUE(resizer.Scale(from.data(), 8, 4, 8 * 3, to.data(), 4, 2, 4 * 3).ok());
  // Each target pixel covers a block of 2 by 2 source pixels, all 90, so their average must be
  // exactly 90 in every channel.
  EXPECT_EQ(to, std::vector<uint8_t>(4 * 2 * 3, 90));
}

}  // namespace
}  // namespace media
