#include "reelmake/sound_level.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "reelmake/make_run.h"

namespace reelmake {
namespace {

constexpr double kFullScale = 32767.0;
constexpr int32_t kLeast = -32768, kMost = 32767;

double FactorOf(double gain_db) { return std::pow(10.0, gain_db / 20.0); }

}  // namespace

int32_t PeakOf(std::span<const int16_t> samples) {
  int32_t peak = 0;
  for (int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int32_t>(sample)));
  return peak;
}

double PeakGainDb(std::span<const int16_t> samples) {
  const int32_t peak = PeakOf(samples);
  if (peak == 0) return 0;
  // -32768 counts as 32768: the gain keeps it within the 16 bits too.
  const double gain = kPeakLevelDb - 20.0 * std::log10(static_cast<double>(peak) / kFullScale);
  return std::min(gain, kMostPeakGainDb);
}

int64_t ApplyGain(std::vector<int16_t>& samples, double gain_db) {
  if (gain_db == 0) return 0;
  const double factor = FactorOf(gain_db);
  int64_t clipped = 0;
  for (int16_t& sample : samples) {
    const double scaled = std::nearbyint(static_cast<double>(sample) * factor);
    if (scaled > kMost || scaled < kLeast) ++clipped;
    sample = static_cast<int16_t>(std::clamp(scaled, static_cast<double>(kLeast), static_cast<double>(kMost)));
  }
  return clipped;
}

SoundLevel LevelSound(std::vector<int16_t>& samples, Volume volume, double gain_db) {
  SoundLevel level;
  level.peak = PeakOf(samples);
  if (volume == Volume::kKeep) return level;
  level.gain_db = volume == Volume::kPeak ? PeakGainDb(samples) : gain_db;
  level.clipped = ApplyGain(samples, level.gain_db);
  return level;
}

}  // namespace reelmake
