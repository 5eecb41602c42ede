/*
 * Lays out a PCM WAVE file in memory. The buffer gets its full size first, then the header fields
 * are written at fixed offsets, and the sample area stays as it was filled.
 */
#include "format/wave.h"

#include <algorithm>
#include <cstddef>

#include "shell/bytes.h"

namespace format {
namespace {

// Overwrites bytes in place and never grows the buffer, so `at` plus the mark's length must lie
// within it.
void PutMark(std::vector<uint8_t>& out, int32_t at, std::string_view mark) {
  std::copy(mark.begin(), mark.end(), out.begin() + at);
}

}  // namespace

std::vector<uint8_t> BlankWave(int64_t data_bytes, int channels, int bits_per_sample, int rate) {
  // Multiplied before dividing: 2 channels of 16 bits give 32 / 8 = 4 bytes.
  const int frame_bytes = channels * bits_per_sample / 8;
  std::vector<uint8_t> out(static_cast<size_t>(kWaveHeaderBytes) + static_cast<size_t>(data_bytes), 0);
  PutMark(out, 0, kRiffMark);
  // The RIFF size leaves out its own field and the mark before it: 44 - 8 + data_bytes.
  shell::WriteU32LE(&out[kRiffSizeField], static_cast<uint32_t>(kWaveHeaderBytes - kWaveMarkField + data_bytes));
  PutMark(out, kWaveMarkField, kWaveMark);
  PutMark(out, kFormatChunkAt, kFormatChunkId);
  shell::WriteU32LE(&out[kFormatChunkAt + kChunkSizeOffset], kPcmFormatBodyBytes);
  // This pointer stays valid because the vector is not resized after its creation.
  uint8_t* body = &out[kFormatChunkAt + kChunkHeaderBytes];
  shell::WriteU16LE(body + kFormatTagOffset, kPcmFormatTag);
  shell::WriteU16LE(body + kChannelsOffset, static_cast<uint32_t>(channels));
  shell::WriteU32LE(body + kRateOffset, static_cast<uint32_t>(rate));
  shell::WriteU32LE(body + kByteRateOffset, static_cast<uint32_t>(rate * frame_bytes));
  shell::WriteU16LE(body + kFrameBytesOffset, static_cast<uint32_t>(frame_bytes));
  shell::WriteU16LE(body + kBitsOffset, static_cast<uint32_t>(bits_per_sample));
  PutMark(out, kDataChunkAt, kDataChunkId);
  shell::WriteU32LE(&out[kDataChunkAt + kChunkSizeOffset], static_cast<uint32_t>(data_bytes));
  return out;
}

}  // namespace format
