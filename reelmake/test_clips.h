// Tiny clips for the tests, written with FFmpeg's libraries (samplegen's
// video writer): grey pictures whose level tells their number, at an even
// or uneven rate, with or without sound.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

// Two sound tracks of steady tones at 0.3 of full scale, the second marked
// as the file's default (a film with its dub first): stereo at 44,100 a
// second in sound_codec.
inline constexpr double kFirstTrackHz = 300, kSecondTrackHz = 1200;
inline samplegen::VideoClipPlan TwoTrackClip(int frames, int64_t sound_ms, const std::string& sound_codec) {
  samplegen::VideoClipPlan plan = OrdinaryClip(32, 18, frames, sound_ms);
  plan.sound_codec = sound_codec;
  plan.sound_tracks = {{0.3, kFirstTrackHz, false, "eng", "Tone"}, {0.3, kSecondTrackHz, true, "jpn", "Speech"}};
  return plan;
}

// One sound track of a steady 500 Hz tone at `level` of full scale.
inline samplegen::VideoClipPlan OneToneClip(int frames, int64_t sound_ms, double level) {
  samplegen::VideoClipPlan plan = OrdinaryClip(32, 18, frames, sound_ms);
  plan.sound_tracks = {{level, 500, false, "", ""}};
  return plan;
}

// The frequency of a steady tone, from how often the samples cross the
// middle (centre: 0 for signed samples, 128 for unsigned 8-bit ones).
template <typename Sample>
double ToneHz(const std::vector<Sample>& samples, int centre, int rate) {
  int64_t crossings = 0;
  int side = 0;
  for (Sample sample : samples) {
    const int now = static_cast<int>(sample) > centre ? 1 : static_cast<int>(sample) < centre ? -1 : 0;
    if (now != 0 && side != 0 && now != side) ++crossings;
    if (now != 0) side = now;
  }
  return samples.empty() ? 0 : static_cast<double>(crossings) * rate / 2 / static_cast<double>(samples.size());
}

// How far the samples go from the middle at most.
template <typename Sample>
int LoudestSample(const std::vector<Sample>& samples, int centre) {
  int loudest = 0;
  for (Sample sample : samples) loudest = std::max(loudest, std::abs(static_cast<int>(sample) - centre));
  return loudest;
}

}  // namespace reelmake::test
