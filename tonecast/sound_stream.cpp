#include "tonecast/sound_stream.h"

#include "shell/text.h"
#include "shell/whole_file.h"

namespace tonecast {
namespace {

// The zero level of 8-bit input samples.
constexpr int kUnsignedZero = 128;
// 32,768 moves the zero level to the middle of the unsigned range; 128 makes
// the shift by 8 round to the nearest step, halves upwards.
constexpr int kOutputBias = 32768 + 128;
constexpr int kOutputShift = 8;
constexpr int kOutputMax = 255;

int32_t Signed16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

void WidenMono8(const uint8_t* source, int32_t count, WideSample* wide) {
  for (int32_t i = 0; i < count; ++i) wide[i] = (source[i] - kUnsignedZero) * 512;
}

void WidenMono16(const uint8_t* source, int32_t count, WideSample* wide) {
  for (int32_t i = 0; i < count; ++i) wide[i] = Signed16(source + 2 * i) * 2;
}

void WidenStereo8(const uint8_t* source, int32_t count, WideSample* wide) {
  for (int32_t i = 0; i < count; ++i) {
    wide[i] = (source[2 * i] + source[2 * i + 1] - 2 * kUnsignedZero) * 256;
  }
}

void WidenStereo16(const uint8_t* source, int32_t count, WideSample* wide) {
  for (int32_t i = 0; i < count; ++i) wide[i] = Signed16(source + 4 * i) + Signed16(source + 4 * i + 2);
}

// The halving drops the fraction toward zero (-3 gives -1); the result of the
// shift is never below 0, so only the top needs a clamp.
uint8_t NarrowSample(WideSample v) {
  int32_t o = (v / 2 + kOutputBias) >> kOutputShift;
  return static_cast<uint8_t>(o > kOutputMax ? kOutputMax : o);
}


}  // namespace

void ConvertSamples(const uint8_t* source, int32_t count, int channels, int bits_per_sample,
                    WideSample* wide, uint8_t* out) {
  if (source == nullptr || wide == nullptr || out == nullptr || count < 1) return;
  if (channels == 1 && bits_per_sample == 8) {
    WidenMono8(source, count, wide);
  } else if (channels == 1 && bits_per_sample == 16) {
    WidenMono16(source, count, wide);
  } else if (channels == 2 && bits_per_sample == 8) {
    WidenStereo8(source, count, wide);
  } else if (channels == 2 && bits_per_sample == 16) {
    WidenStereo16(source, count, wide);
  } else {
    return;
  }
  for (int32_t i = 0; i < count; ++i) out[i] = NarrowSample(wide[i]);
}

std::string WriteSoundStream(std::string_view path, const uint8_t* out, int32_t count, shell::MessageDetail* detail,
                             shell::FileOutcome* saved) {
  if (saved != nullptr) *saved = shell::FileOutcome::kNone;
  // UTF-8 never puts a separator byte inside a multi-byte character, so a
  // byte-wise search from the end finds the real last separator.
  size_t folder_end = path.size();
  while (folder_end > 0 && !shell::IsPathSeparator(path[folder_end - 1])) --folder_end;
  if (folder_end == 0) {
    if (detail != nullptr) *detail = {std::string(path), "the name has no folder; ./ names the current one"};
    return std::string(kBadFileName);
  }
  std::string output_path(path.substr(0, folder_end));
  output_path += format::kSoundStreamName;
  const shell::FileOutcome outcome = shell::SaveWholeFileOutcome(output_path, out, count, detail);
  if (saved != nullptr) *saved = outcome;
  return shell::FileMessage(outcome);
}

}  // namespace tonecast
