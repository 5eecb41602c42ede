// The sound conversion run of tonecast: one PCM WAVE file at 15,700 Hz in,
// "wav.bin" beside it out, one message at the end.
//
// What the run reads of the WAVE file (little-endian, offsets from the start
// of the file unless said otherwise):
//
// | Where                       | Width    | Field              | Accepted             |
// |-----------------------------|----------|--------------------|----------------------|
// | first match from offset 4   | 4 bytes  | WAVE mark "WAVE"   | before byte W        |
// | chunk header + 0            | 4 bytes  | chunk identifier   | "fmt ", then "data"  |
// | chunk header + 4            | u32      | chunk size         | steps to the next    |
// | "fmt " + 8                  | u16      | format tag         | 1 (PCM)              |
// | "fmt " + 10                 | u16      | channels           | 1 or 2               |
// | "fmt " + 12                 | u32      | samples per second | 15,700               |
// | "fmt " + 22                 | u16      | bits per sample    | 8 or 16              |
// | "data" + 4                  | u32      | data size D        | at most what follows |
// | "data" + 8                  | D bytes  | the sample frames  |                      |
//
// W = min(file length, 1,024): the WAVE mark and the headers of both chunks
// must start before W, and "data" after "fmt ". The bytes in front of the mark
// (normally "RIFF" and its size) are not looked at. The file is loaded with
// 4,096 zero bytes behind it, so reading a header that starts just before the
// end of a short file stays inside the block.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "shell/port.h"

namespace tonecast {

inline constexpr std::string_view kNotWaveName = "ＷＡＶＥファイルを指定して下さい";
inline constexpr std::string_view kCannotHandle = "このファイルは扱えません";
inline constexpr std::string_view kBadDataLength = "データ長が正しくありません";
inline constexpr std::string_view kRateNot15700 = "サンプリングレートが１５７００ではありません";

inline constexpr int32_t kZeroBytesBehindFile = 4096;
inline constexpr int64_t kScanWindowBytes = 1024;

// Offset of the header of the first chunk named identifier met by a walk that
// starts at start and steps over each chunk by 8 + its size as written (no
// rounding to an even count). Only the start of a header is bounded by
// window_end; the walk never reads beyond the block and always moves forward.
std::optional<int64_t> FindChunk(std::span<const uint8_t> block, int64_t start, int64_t window_end,
                                 std::string_view identifier);

// Converts the WAVE file named by the file field into "wav.bin" in its folder
// and shows the run's one message through tool.port.
shell::RunOutcome RunSoundConversion(std::string_view file_field, shell::Tool& tool);

}  // namespace tonecast
