// The pieces a stream is cut into for the machine's storage: 512 KiB each,
// the last one shorter.
#pragma once

#include <cstdint>

namespace shell {

inline constexpr int kPieceSizeShift = 19;
inline constexpr int32_t kPieceBytes = int32_t{1} << kPieceSizeShift;  // 524,288

// The number of pieces of a stream of `length` bytes (0 for an empty one).
constexpr int64_t PieceCount(int64_t length) { return length <= 0 ? 0 : (length + kPieceBytes - 1) >> kPieceSizeShift; }

}  // namespace shell
