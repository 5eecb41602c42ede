#include "reelmake/mono_wave.h"

#include "reelmake/clip_time.h"

namespace reelmake {
namespace {

constexpr int kBytesPerSample = 2;
constexpr int kBitsPerSample = 16;
constexpr int kFormatChunkBytes = 16;
constexpr int kPcmFormat = 1;

void Put16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  Put16(out, at, value & 0xFFFF);
  Put16(out, at + 2, value >> 16);
}
void PutText(std::vector<uint8_t>& out, size_t at, const char (&text)[5]) {
  for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(text[i]);
}

}  // namespace

int64_t SoundSamplesFor(int64_t pictures) {
  return (pictures * kSoundRate + kPicturesPerSecond / 2) / kPicturesPerSecond;
}

std::vector<uint8_t> MonoWave(const std::vector<int16_t>& samples, int rate) {
  const auto data_bytes = static_cast<uint32_t>(samples.size() * kBytesPerSample);
  std::vector<uint8_t> out(kWaveHeaderBytes + data_bytes);
  PutText(out, 0, "RIFF");
  Put32(out, 4, kWaveHeaderBytes - 8 + data_bytes);
  PutText(out, 8, "WAVE");
  PutText(out, 12, "fmt ");
  Put32(out, 16, kFormatChunkBytes);
  Put16(out, 20, kPcmFormat);
  Put16(out, 22, 1);  // channels
  Put32(out, 24, static_cast<uint32_t>(rate));
  Put32(out, 28, static_cast<uint32_t>(rate * kBytesPerSample));
  Put16(out, 32, kBytesPerSample);
  Put16(out, 34, kBitsPerSample);
  PutText(out, 36, "data");
  Put32(out, 40, data_bytes);
  for (size_t i = 0; i < samples.size(); ++i) Put16(out, kWaveHeaderBytes + kBytesPerSample * i, static_cast<uint16_t>(samples[i]));
  return out;
}

}  // namespace reelmake
