/*
 * Reads a gain typed in decibels and applies gains to 16-bit samples in place. LevelSound measures
 * the peak first, then picks the gain and scales, so the reported peak is that of the source.
 */
#include "reelmake/sound_level.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "reelmake/make_run.h"

namespace reelmake {
namespace {

constexpr double kFullScale = 32767.0;
constexpr int32_t kLeast = -32768, kMost = 32767;

double FactorOf(double gain_db) { return std::pow(10.0, gain_db / 20.0); }

}  // namespace

bool ReadGainDb(std::string_view text, double& db) {
  for (std::string_view unit : {"dB", "db", "DB"}) {
    if (text.ends_with(unit)) text.remove_suffix(unit.size());
  }
  while (text.ends_with(' ')) text.remove_suffix(1);
  const bool plus = text.starts_with('+');
  if (plus) text.remove_prefix(1);
  // from_chars reads a minus but no plus, so the plus is removed above. Without the last test
  // "+-3" would pass as -3.
  if (text.empty() || text.front() == ' ' || (plus && text.front() == '-')) return false;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  // Written as a negated range so that "nan", which from_chars accepts, is refused too.
  if (!(value >= -kMostGainDb && value <= kMostGainDb)) return false;
  db = value;
  return true;
}

int32_t PeakOf(std::span<const int16_t> samples) {
  int32_t peak = 0;
  // Widened first, because 32768 does not fit in 16 bits.
  for (int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int32_t>(sample)));
  return peak;
}

// A peak of 3277 lies 20 dB below full scale and gets 19 dB. A peak of 100 would need about 49 dB
// and is held at 40.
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
    // Counted after rounding: 32767.4 becomes 32767 and is not clipped.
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
