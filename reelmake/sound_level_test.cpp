/*
 * Checks LevelSound and ReadGainDb against tables of cases. For the levelling, a case's samples
 * are copied, LevelSound changes the copy, and the result is held against the untouched input:
 * first the peak and gain, then the count of clipped samples, then sample by sample. The factor
 * for the last two comes from the gain LevelSound reports, so a report that disagrees with what
 * was done to the samples fails.
 */
#include "reelmake/sound_level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "reelmake/make_run.h"

namespace reelmake {
namespace {

// A tone of the given peak, with the peak reached once, on the negative side.
std::vector<int16_t> Tone(int peak, size_t count = 2000) {
  std::vector<int16_t> samples(count);
  for (size_t i = 0; i < count; ++i) {
    // The sine stays within 0.7 of the peak, so the single sample set below is the loudest
    // whatever the phase.
    samples[i] = static_cast<int16_t>(std::lround(0.7 * peak * std::sin(0.05 * static_cast<double>(i))));
  }
  // Negative because 16 bits hold -32768 but not +32768, which lets Tone(32768) be made.
  samples[count / 2] = static_cast<int16_t>(-peak);
  return samples;
}

int LoudestOf(const std::vector<int16_t>& samples) {
  int loudest = 0;
  // Widened to int before abs, so -32768 counts as 32768.
  for (int16_t s : samples) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
  return loudest;
}

TEST(LevelSound, PeakKeepAndGain) {
  const int at_minus_1_db = static_cast<int>(std::lround(32767 * std::pow(10.0, -1.0 / 20)));  // 29203
  struct Case {
    const char* name;
    std::vector<int16_t> samples;
    Volume volume;
    double asked_db;
    double gain_db;  // expected
    int peak;        // of the samples after
    bool clips;      // the gain pushes samples beyond 16 bits
  } cases[] = {
      {"a quiet track is brought to -1 dB", Tone(1000), Volume::kPeak, 0, 20 * std::log10(at_minus_1_db / 1000.0),
       at_minus_1_db, false},
      {"a loud track is brought down to -1 dB", Tone(32767), Volume::kPeak, 0, -1, at_minus_1_db, false},
      {"the most negative sample counts as 32768", Tone(32768), Volume::kPeak, 0,
       -1 - 20 * std::log10(32768.0 / 32767), at_minus_1_db, false},
      {"near silence is raised by 40 dB at most", Tone(20), Volume::kPeak, 0, 40, 2000, false},
      {"silence stays silent", std::vector<int16_t>(500, 0), Volume::kPeak, 0, 0, 0, false},
      {"keep leaves the samples", Tone(1000), Volume::kKeep, 12, 0, 1000, false},
      {"a gain within range", Tone(1000), Volume::kGain, -6, -6, 501, false},
      {"a gain that clips counts the samples held", Tone(16000), Volume::kGain, 12, 12, 32767, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int16_t> samples = c.samples;
    const SoundLevel level = LevelSound(samples, c.volume, c.asked_db);
    EXPECT_EQ(level.peak, LoudestOf(c.samples));
    EXPECT_NEAR(level.gain_db, c.gain_db, 1e-3);
    // One step of slack: a negative peak held at the limit gives 32768 where the table says 32767.
    EXPECT_NEAR(LoudestOf(samples), c.peak, 1);
    // The input's samples that the gain takes past 16 bits, counted apart.
    int64_t beyond = 0;
    const double factor = std::pow(10.0, level.gain_db / 20);
    // The limits lie half a step outside 16 bits, as a product of 32767.4 still rounds to 32767.
    // With 12 dB the factor is about 3.98, so -16000 becomes about -63,700 and counts.
    for (int16_t s : c.samples) beyond += s * factor > 32767.5 || s * factor < -32768.5 ? 1 : 0;
    EXPECT_EQ(beyond > 0, c.clips) << beyond;
    EXPECT_EQ(level.clipped, beyond);
    // Every sample scaled alike (those held at the limit aside).
    for (size_t i = 0; i < samples.size(); ++i) {
      const double expected = std::clamp(c.samples[i] * factor, -32768.0, 32767.0);
      // Half a step is what rounding to a whole sample may cost; the 1e-9 covers floating-point
      // error.
      ASSERT_NEAR(samples[i], expected, 0.5 + 1e-9) << "sample " << i;
    }
  }
}

// Both ends, -60 and 60, are accepted, and so is a trailing dB with or without a space. Exponents,
// a decimal comma, a leading space and doubled signs are refused.
TEST(ReadGainDb, ADecimalNumberOfDecibelsWithinSixty) {
  struct Case {
    const char* text;
    bool read;
    double db;
  } cases[] = {
      {"-6", true, -6},     {"3.5", true, 3.5},   {"+3", true, 3},       {"0", true, 0},
      {"-60", true, -60},   {"60", true, 60},     {"-1.5 dB", true, -1.5}, {"12dB", true, 12},
      {"60.1", false, 0},   {"-61", false, 0},    {"", false, 0},        {"dB", false, 0},
      {"++3", false, 0},    {"+-3", false, 0},    {"3,5", false, 0},     {"1e1", false, 0},
      {"nan", false, 0},    {"inf", false, 0},    {"peak", false, 0},    {" 3", false, 0},
  };
  for (const Case& c : cases) {
    // 99 is outside the accepted range, so finding it afterwards shows that a refused text left db
    // alone.
    double db = 99;
    EXPECT_EQ(ReadGainDb(c.text, db), c.read) << c.text;
    EXPECT_EQ(db, c.read ? c.db : 99) << c.text;
  }
}

}  // namespace
}  // namespace reelmake
