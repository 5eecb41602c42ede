// The note the run's final message gets when the stream reaches beyond the
// player's 12 MiB range.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace reelpack {

inline constexpr std::string_view kBeyondRangeNote = "（データが範囲を超えています）";

// The run's final message with the note added when the stream is beyond 12 MiB.
std::string WithRangeNote(std::string_view message, int64_t stream_length);

}  // namespace reelpack
