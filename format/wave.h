// The WAVE file as the chain writes and reads it: plain PCM, little-endian.
// reelmake and samplegen write the 44-byte form below; tonecast reads the
// "fmt " and "data" chunks wherever they stand (its own walk, tonecast/sound_run.h).
//
// | Offset | Size | Field                    | Written                           |
// |--------|------|--------------------------|-----------------------------------|
// | 0      | 4    | "RIFF"                   |                                   |
// | 4      | 4    | RIFF size                | 36 + D                            |
// | 8      | 4    | "WAVE"                   |                                   |
// | 12     | 4    | chunk identifier "fmt "  | chunk header: identifier + u32    |
// | 16     | 4    | chunk size               | 16                                |
// | 20     | 2    | format tag               | 1 (PCM)                           |
// | 22     | 2    | channels                 | c                                 |
// | 24     | 4    | samples per second       | r                                 |
// | 28     | 4    | bytes per second         | r × c × bits / 8                  |
// | 32     | 2    | bytes per sample frame   | c × bits / 8                      |
// | 34     | 2    | bits per sample          | 8 or 16                           |
// | 36     | 4    | chunk identifier "data"  |                                   |
// | 40     | 4    | data size D              |                                   |
// | 44     | D    | sample frames            | channel 0 first; 8 bits unsigned, |
// |        |      |                          | 16 bits signed                    |
//
// The "fmt " chunk's body fields, from the end of its header: format tag 0,
// channels 2, samples per second 4, bits per sample 14; the extensible
// format (tag 65534) adds its fields from 16 on (tonecast/wave_format.h).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace format {

inline constexpr std::string_view kRiffMark = "RIFF";
inline constexpr std::string_view kWaveMark = "WAVE";
inline constexpr std::string_view kFormatChunkId = "fmt ";
inline constexpr std::string_view kDataChunkId = "data";
inline constexpr int32_t kRiffSizeField = 4;
inline constexpr int32_t kWaveMarkField = 8;
inline constexpr int32_t kChunkHeaderBytes = 8;  // identifier + u32 size
inline constexpr int32_t kChunkSizeOffset = 4;   // in the chunk header
// In the "fmt " chunk's body.
inline constexpr int32_t kFormatTagOffset = 0;
inline constexpr int32_t kChannelsOffset = 2;
inline constexpr int32_t kRateOffset = 4;
inline constexpr int32_t kByteRateOffset = 8;
inline constexpr int32_t kFrameBytesOffset = 12;
inline constexpr int32_t kBitsOffset = 14;
inline constexpr int32_t kPcmFormatBodyBytes = 16;
inline constexpr uint16_t kPcmFormatTag = 1;
inline constexpr uint16_t kFloatFormatTag = 3;
inline constexpr uint16_t kExtensibleFormatTag = 0xFFFE;
// The file as written.
inline constexpr int32_t kFormatChunkAt = 12;
inline constexpr int32_t kDataChunkAt = kFormatChunkAt + kChunkHeaderBytes + kPcmFormatBodyBytes;  // 36
inline constexpr int32_t kWaveHeaderBytes = kDataChunkAt + kChunkHeaderBytes;                      // 44

// The sound of the movie: mono at 15,700 samples a second.
inline constexpr int kSoundRate = 15700;

// The bytes of a PCM WAVE file of data_bytes sample bytes (channels ×
// bits / 8 a sample frame) at rate, its header as the table gives it and
// every sample byte 0.
std::vector<uint8_t> BlankWave(int64_t data_bytes, int channels, int bits_per_sample, int rate);

}  // namespace format
