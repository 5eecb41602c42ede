// The level of the movie's sound: the 16-bit mono samples of the part used,
// scaled before they become the WAVE file. tonecast keeps 8 bits of each
// sample, so a quiet track loses most of its detail there unless it is
// brought up first.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace reelmake {

enum class Volume;

// Where the peak level puts the loudest sample: 1 dB below full scale.
inline constexpr double kPeakLevelDb = -1.0;
// The most the peak level raises a part: a part whose loudest sample is
// below -41 dB of full scale is near silence (a muted microphone, room
// hiss), which a larger gain would turn into loud noise; and 40 dB keeps the
// 16-bit samples' own rounding step (-90 dB) below the step of tonecast's
// 8 bits (-42 dB), so the gain never makes the source's rounding audible.
inline constexpr double kMostPeakGainDb = 40.0;

// The gain --volume takes at most, either way.
inline constexpr double kMostGainDb = 60.0;

// Reads a gain in decibels: a decimal number with an optional sign and an
// optional "dB" after it ("-6", "+3", "3.5", "-1.5 dB"), within
// ±kMostGainDb; false for anything else.
bool ReadGainDb(std::string_view text, double& db);

struct SoundLevel {
  int32_t peak = 0;     // the loudest sample's size before the gain (0 to 32768): 0 is silence
  double gain_db = 0;   // the gain applied
  int64_t clipped = 0;  // samples the gain pushed beyond 16 bits, held at the limit
};

// The loudest sample's size (0 to 32768).
int32_t PeakOf(std::span<const int16_t> samples);

// The gain that brings the loudest sample to kPeakLevelDb, at most
// kMostPeakGainDb; 0 for silence.
double PeakGainDb(std::span<const int16_t> samples);

// Multiplies every sample by the gain, rounded to the nearest; samples beyond
// 16 bits are held at the limit and counted. A gain of 0 dB changes nothing.
int64_t ApplyGain(std::vector<int16_t>& samples, double gain_db);

// The level the setting asks for: kPeak scales to the peak level, kKeep
// leaves the samples as they are, kGain applies gain_db.
SoundLevel LevelSound(std::vector<int16_t>& samples, Volume volume, double gain_db);

}  // namespace reelmake
