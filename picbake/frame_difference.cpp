/*
 * Sums the absolute differences of two byte arrays, and of two frames row by row. On x86-64 the
 * sum runs 32 or 16 bytes at a time and hands what is left to the next narrower loop; elsewhere
 * the plain loop does it all.
 */
#include "picbake/frame_difference.h"

#include "picbake/wide_loops.h"

#ifdef PICBAKE_X86_64
#include <immintrin.h>
#endif

namespace picbake {
namespace {

uint64_t SadScalar(const uint8_t* a, const uint8_t* b, size_t n) {
  uint64_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += static_cast<uint64_t>(a[i] > b[i] ? a[i] - b[i] : b[i] - a[i]);
  return sum;
}

#ifdef PICBAKE_X86_64
// SSE2 is part of every x86-64 processor.
uint64_t SadSse2(const uint8_t* a, const uint8_t* b, size_t n) {
  __m128i total = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    // The instruction leaves two sums of eight byte differences, each at most 8 × 255 = 2040, in
    // the 64-bit halves, so the running totals are added as 64-bit numbers.
    total = _mm_add_epi64(total, _mm_sad_epu8(x, y));
  }
  const uint64_t sum = static_cast<uint64_t>(_mm_cvtsi128_si64(total)) +
                       static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(total, total)));
  return sum + SadScalar(a + i, b + i, n - i);
}

PICBAKE_AVX2 uint64_t SadAvx2(const uint8_t* a, const uint8_t* b, size_t n) {
  __m256i total = _mm256_setzero_si256();
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
    total = _mm256_add_epi64(total, _mm256_sad_epu8(x, y));
  }
  const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
  const uint64_t sum = static_cast<uint64_t>(_mm_cvtsi128_si64(half)) +
                       static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(half, half)));
  // For n = 100 the wide loop takes 96 bytes and leaves 4, too few for a 16-byte step, so the
  // scalar loop adds them.
  return sum + SadSse2(a + i, b + i, n - i);
}
#endif

}  // namespace

uint64_t SumOfAbsoluteDifferences(const uint8_t* a, const uint8_t* b, size_t n) {
#ifdef PICBAKE_X86_64
  return UseAvx2() ? SadAvx2(a, b, n) : SadSse2(a, b, n);
#else
  return SadScalar(a, b, n);
#endif
}

int64_t FrameDifference(const FrameRecord& a, const FrameRecord& b, int64_t limit) {
  const size_t row_bytes = static_cast<size_t>(a.width) * 3;
  int64_t sum = 0;
  for (int32_t row = 0; row < a.height; ++row) {
    const int64_t at = static_cast<int64_t>(row) * a.stride;
    sum += static_cast<int64_t>(
        SumOfAbsoluteDifferences(a.bytes + a.pixel_offset + at, b.bytes + b.pixel_offset + at, row_bytes));
    // Checked once a row; a sum equal to the limit goes on, so a result up to the limit is exact.
    if (sum > limit) break;
  }
  return sum;
}

}  // namespace picbake
