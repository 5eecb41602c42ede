// The movie's sound as a WAVE file: mono, 16-bit, 15,700 samples a second,
// as long as the pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "format/wave.h"

namespace reelmake {

using format::kSoundRate;  // samples a second of the movie's sound
using format::kWaveHeaderBytes;

// The number of sound samples that last as long as `pictures` pictures
// (30 a second), rounded to the nearest.
int64_t SoundSamplesFor(int64_t pictures);

// A canonical PCM WAVE file: the 44-byte header, then the samples,
// little-endian.
std::vector<uint8_t> MonoWave(const std::vector<int16_t>& samples, int rate);

}  // namespace reelmake
