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
inline samplegen::VideoClipSpec GreyClip(int width, int height, std::vector<int64_t> frame_times_ms) {
  samplegen::VideoClipSpec spec;
  spec.width = width;
  spec.height = height;
  spec.video_codec = "ffv1";
  spec.frame_times = std::move(frame_times_ms);
  return spec;
}

// An ordinary lossy clip: MPEG-4 part 2, and stereo sound at 44,100 a second
// when sound_ms > 0.
inline samplegen::VideoClipSpec OrdinaryClip(int width, int height, int frames, int64_t sound_ms) {
  samplegen::VideoClipSpec spec;
  spec.width = width;
  spec.height = height;
  spec.video_codec = "mpeg4";
  spec.frame_times = samplegen::EvenFrameTimes(30, 1, frames);
  if (sound_ms > 0) {
    spec.sound_rate = 44100;
    spec.sound_channels = 2;
    spec.sound_ms = sound_ms;
  }
  return spec;
}

}  // namespace reelmake::test
