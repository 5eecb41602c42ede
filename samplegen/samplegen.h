// The project's own sample material: an animated picture series (moving
// shapes over drifting gradients with a little grain) and a sound track.
// Deterministic: the same arguments always give the same bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace samplegen {

// A 24-bit bottom-up bitmap with the plain 54-byte header (format/bmp.h), w × h pixels.
struct Rgb {
  uint8_t r, g, b;
};
std::vector<uint8_t> EncodeBmp(int w, int h, const std::vector<Rgb>& pixels_top_down);

// Frame number `frame` of the sample movie as a w × h picture, top row first.
std::vector<Rgb> SamplePicture(int frame, int w, int h);

// A canonical 44-byte-header PCM WAVE file: a sweep with a beat, `frames`
// sample frames of `channels` × `bits` at `rate` samples a second.
std::vector<uint8_t> SampleWave(int64_t frames, int channels, int bits, int rate);

}  // namespace samplegen
