#include "picbake/frame_difference.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "picbake/wide_loops.h"

namespace picbake {
namespace {

uint64_t PlainSum(const uint8_t* a, const uint8_t* b, size_t n) {
  uint64_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
  return sum;
}

// Every width of loop the processor has (AVX2, the SSE2 of every x86-64, or
// the plain loop elsewhere) gives the plain sum, for lengths that end inside
// and at the edges of each loop's blocks, from any alignment.
TEST(SumOfAbsoluteDifferences, EveryLoopGivesThePlainSum) {
  std::mt19937 random(7);
  std::vector<uint8_t> a(1100), b(1100);
  for (size_t i = 0; i < a.size(); ++i) {
    a[i] = static_cast<uint8_t>(random());
    b[i] = static_cast<uint8_t>(random());
  }
  a[5] = 255;  // the widest difference
  b[5] = 0;
  for (bool avx2 : {true, false}) {
    AllowAvx2(avx2);
    for (size_t offset : {0, 1, 3}) {
      for (size_t n : {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 768, 1000}) {
        const uint8_t* x = a.data() + offset;
        const uint8_t* y = b.data() + offset;
        EXPECT_EQ(SumOfAbsoluteDifferences(x, y, n), PlainSum(x, y, n))
            << "n " << n << ", offset " << offset << ", AVX2 " << avx2;
      }
    }
  }
  AllowAvx2(true);
}

}  // namespace
}  // namespace picbake
