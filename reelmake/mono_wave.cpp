/*
 * Works out how many sound samples match a picture count and packs samples behind a WAVE header.
 */
#include "reelmake/mono_wave.h"

#include "format/wave.h"
#include "reelmake/clip_time.h"
#include "shell/bytes.h"

namespace reelmake {
namespace {

constexpr int kBytesPerSample = 2;
constexpr int kBitsPerSample = 16;

}  // namespace

int64_t SoundSamplesFor(int64_t pictures) {
  // Half the divisor is added so the division rounds: 2 pictures give (31400 + 15) / 30 = 1047.
  return (pictures * kSoundRate + kPicturesPerSecond / 2) / kPicturesPerSecond;
}

std::vector<uint8_t> MonoWave(const std::vector<int16_t>& samples, int rate) {
  const auto data_bytes = static_cast<uint32_t>(samples.size() * kBytesPerSample);
  std::vector<uint8_t> out = format::BlankWave(data_bytes, 1, kBitsPerSample, rate);
  for (size_t i = 0; i < samples.size(); ++i) {
    shell::WriteU16LE(&out[format::kWaveHeaderBytes + kBytesPerSample * i], static_cast<uint16_t>(samples[i]));
  }
  return out;
}

}  // namespace reelmake
