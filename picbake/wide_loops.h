// Hot loops compiled for AVX-512 and AVX2 beside the baseline instruction set.
//
// PICBAKE_WIDE_LOOPS on a function makes the compiler emit the versions and
// the processor pick one when the program starts (where the executable format
// allows it). Code written for AVX2 by hand (PICBAKE_AVX2, on x86-64 only)
// asks UseAvx2(), which tests and benchmarks may turn off with AllowAvx2 to
// run the plain versions on any processor; code written for AVX-512 by hand
// (PICBAKE_AVX512) asks UseAvx512(), which AllowAvx512(false) turns off to
// run the AVX2 versions instead.
#pragma once

#include <atomic>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
#define PICBAKE_WIDE_LOOPS __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define PICBAKE_WIDE_LOOPS
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PICBAKE_X86_64 1
#define PICBAKE_AVX2 __attribute__((target("avx2")))
#define PICBAKE_AVX512 __attribute__((target("avx512f,avx512bw")))
#endif

// GCC 12's AVX-512 header starts the "undefined" register of some
// intrinsics from itself (__m512i __Y = __Y), and GCC then warns "'__Y' may
// be used uninitialized" wherever one of them is inlined. Between these two
// the hand-written AVX-512 functions stand without that one warning.
#if defined(__GNUC__) && !defined(__clang__)
#define PICBAKE_AVX512_FUNCTIONS_BEGIN \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#define PICBAKE_AVX512_FUNCTIONS_END _Pragma("GCC diagnostic pop")
#else
#define PICBAKE_AVX512_FUNCTIONS_BEGIN
#define PICBAKE_AVX512_FUNCTIONS_END
#endif

namespace picbake {

inline std::atomic<bool>& Avx2Allowed() {
  static std::atomic<bool> allowed{true};
  return allowed;
}

// Whether the hand-written AVX2 versions may run (they run only where the
// processor has AVX2).
inline void AllowAvx2(bool allowed) { Avx2Allowed().store(allowed, std::memory_order_relaxed); }

inline std::atomic<bool>& Avx512Allowed() {
  static std::atomic<bool> allowed{true};
  return allowed;
}

// Whether the hand-written AVX-512 versions may run (only where AVX2 may
// and the processor has AVX-512 F and BW).
inline void AllowAvx512(bool allowed) { Avx512Allowed().store(allowed, std::memory_order_relaxed); }

#ifdef PICBAKE_X86_64
inline bool UseAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && Avx2Allowed().load(std::memory_order_relaxed);
}

inline bool UseAvx512() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return has && UseAvx2() && Avx512Allowed().load(std::memory_order_relaxed);
}
#endif

}  // namespace picbake
