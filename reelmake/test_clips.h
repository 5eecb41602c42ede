// Tiny clips for the tests, written with FFmpeg's libraries (samplegen's
// video writer): grey pictures whose level tells their number, at an even
// or uneven rate, with or without sound.
#pragma once

#include <string>
#include <vector>

#include "samplegen/samplegen.h"
#include "samplegen/video_clip.h"

namespace reelmake::test {

// The project's sample pictures (detail that a coded stream must carry).
inline void SamplePictures(int n, int width, int height, std::vector<uint8_t>& rgb) {
  const std::vector<samplegen::Rgb> picture = samplegen::SamplePicture(n, width, height);
  for (size_t i = 0; i < picture.size(); ++i) {
    rgb[3 * i] = picture[i].r;
    rgb[3 * i + 1] = picture[i].g;
    rgb[3 * i + 2] = picture[i].b;
  }
}

// A lossless clip (FFV1 in Matroska), so a picture's grey level tells which
// frame it came from.
inline samplegen::VideoClipPlan GreyClip(int width, int height, std::vector<int64_t> frame_times_ms) {
  samplegen::VideoClipPlan plan;
  plan.width = width;
  plan.height = height;
  plan.video_codec = "ffv1";
  plan.frame_times = std::move(frame_times_ms);
  return plan;
}

// An ordinary lossy clip: MPEG-4 part 2, and stereo sound at 44,100 a second
// when sound_ms > 0.
inline samplegen::VideoClipPlan OrdinaryClip(int width, int height, int frames, int64_t sound_ms) {
  samplegen::VideoClipPlan plan;
  plan.width = width;
  plan.height = height;
  plan.video_codec = "mpeg4";
  plan.frame_times = samplegen::EvenFrameTimes(30, 1, frames);
  if (sound_ms > 0) {
    plan.sound_rate = 44100;
    plan.sound_channels = 2;
    plan.sound_ms = sound_ms;
  }
  return plan;
}

}  // namespace reelmake::test
