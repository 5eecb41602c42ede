// The difference of two frames of one size: the sum of the absolute
// differences of their pixel bytes, row padding left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "picbake/bmp_frame.h"

namespace picbake {

// Σ |a[i] − b[i]| over n bytes.
uint64_t SumOfAbsoluteDifferences(const uint8_t* a, const uint8_t* b, size_t n);

// The difference of frames a and b (b read with a's width, height and
// stride; the caller makes sure they agree). Once the sum exceeds limit the
// rest is skipped and some value above limit is returned.
int64_t FrameDifference(const FrameRecord& a, const FrameRecord& b,
                        int64_t limit = std::numeric_limits<int64_t>::max());

}  // namespace picbake
