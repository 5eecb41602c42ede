// The words for a WAVE file's sample format when tonecast cannot take it:
// the format tag, and for the extensible format (65534, which ffmpeg writes
// for more than 16 bits, floating point or more than two channels) the real
// format its subformat and bit depth give, and how to write a file tonecast
// takes.
//
// The extensible format's fields, from the start of the "fmt " chunk's body:
//
// | Offset | Width    | Field                                               |
// |--------|----------|-----------------------------------------------------|
// | 0      | u16      | format tag 65534                                    |
// | 2      | u16      | channels                                            |
// | 14     | u16      | bits per sample (the container's)                   |
// | 16     | u16      | extension size (22)                                 |
// | 18     | u16      | valid bits per sample (0: as the container's)       |
// | 20     | u32      | channel mask                                        |
// | 24     | 16 bytes | subformat GUID: a format tag (u16), then the fixed  |
// |        |          | 00 00 00 00 10 00 80 00 00 AA 00 38 9B 71           |
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tonecast {

// What makes a file tonecast takes, out of any sound ffmpeg reads.
inline constexpr std::string_view kFfmpegWritesOne = "ffmpeg writes one with -ac 1 -ar 15700 -c:a pcm_s16le";

// A format tag that is not PCM in words: "format 3 (floating point)",
// "format 65534 (extensible: 24 bits per sample, 6 channels)" from the
// "fmt " chunk's body (as far as its size and the file go); an extensible
// body too short for its subformat is "format 65534 (extensible)".
std::string FormatName(uint16_t tag, std::span<const uint8_t> format_body);

}  // namespace tonecast
