// Sample conversion and the sound stream "wav.bin".
//
// Every PCM sample frame (8 or 16 bits, mono or stereo) becomes one unsigned
// 8-bit mono sample at the input's rate of 15,700 samples a second.
//
// "wav.bin", written into the folder of the WAVE file:
//
// | Offset | Size    | Content                                              |
// |--------|---------|------------------------------------------------------|
// | 0      | N bytes | sample i at offset i: output sample of frame i       |
//
// N is the number of whole sample frames of the input; the file is exactly N
// bytes long. No header, no length or rate field, no padding, no end mark.
// Samples are unsigned, 128 is the zero level; 15,700 bytes hold one second.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/file_outcome.h"
#include "shell/message_detail.h"

#include "format/names.h"

namespace tonecast {

inline constexpr std::string_view kBadFileName = "ファイル名が異常です";

// Level of a sample frame on the common 17-bit scale (-65,536 to 65,534).
using WideSample = int32_t;

// Reads count sample frames from source (count × channels × bits / 8 bytes,
// little-endian, channel 0 first), writes count WideSample values into wide,
// then count output samples into out. channels is 1 or 2, bits 8 or 16; with
// any other form, a count below 1 or a null pointer nothing is written.
void ConvertSamples(const uint8_t* source, int32_t count, int channels, int bits_per_sample,
                    WideSample* wide, uint8_t* out);

// Writes the count samples of out as "wav.bin" into the folder of the WAVE
// file at path (the text up to and including its last separator). A path
// without a folder gives "ファイル名が異常です" and writes nothing; otherwise
// the writer's message (empty on success). detail, when given, names the
// file of a failure and the reason; saved, when given, gets the writer's
// code (kCancelled for a stop; kNone when nothing was written for the name).
std::string WriteSoundStream(std::string_view path, const uint8_t* out, int32_t count,
                             shell::MessageDetail* detail = nullptr, shell::FileOutcome* saved = nullptr);

}  // namespace tonecast
