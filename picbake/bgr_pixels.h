// The blue, green and red bytes of 16 24-bit pixels at a time, split into
// registers of their own (AVX2), for the loops over a frame's rows.
#pragma once

#include <cstdint>

#include "picbake/wide_loops.h"

#ifdef PICBAKE_X86_64
#include <immintrin.h>

namespace picbake::bgr_pixels {

constexpr int32_t kBlock = 16;  // pixels, 48 bytes

// The blue, green and red bytes of 16 pixels (48 bytes from bgr), each in
// a register of its own: every register takes its bytes out of the three
// 16-byte pieces with one shuffle each (-1 leaves a zero).
struct Planes16 {
  __m128i blue, green, red;
};

PICBAKE_AVX2 inline __m128i Pick(__m128i a, __m128i b, __m128i c, __m128i from_a, __m128i from_b, __m128i from_c) {
  return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, from_a), _mm_shuffle_epi8(b, from_b)),
                      _mm_shuffle_epi8(c, from_c));
}

PICBAKE_AVX2 inline Planes16 SplitPixels(const uint8_t* bgr) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 16));
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 32));
  Planes16 planes;
  planes.blue = Pick(a, b, c, _mm_setr_epi8(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1),
                     _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1),
                     _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13));
  planes.green = Pick(a, b, c, _mm_setr_epi8(1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1),
                      _mm_setr_epi8(-1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1),
                      _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14));
  planes.red = Pick(a, b, c, _mm_setr_epi8(2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1),
                    _mm_setr_epi8(-1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1),
                    _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15));
  return planes;
}

}  // namespace picbake::bgr_pixels
#endif
