/*
 * Turns a frame's packed three-byte pixels into separate red, green and blue planes of 32-bit
 * values, in which row y starts at y × width. BuildRgbImage sizes the planes and FillRgbPlanes
 * fills them, with the AVX2 loop where it may run and the plain loop elsewhere. The AVX2 loop
 * leaves the end of each row to the plain one, so neither writes past a row.
 */
#include "picbake/reference/rgb_image.h"

#include "picbake/bgr_pixels.h"
#include "picbake/wide_loops.h"

namespace picbake {
namespace {

void FillRowPlainly(const FrameRecord& frame, int32_t y, int32_t x, const std::array<int32_t*, 3>& planes) {
  const uint8_t* pixel = frame.Pixel(x, y);
  size_t at = static_cast<size_t>(y) * frame.width + x;
  for (; x < frame.width; ++x, pixel += 3, ++at) {
    // A stored pixel is blue, green, red, while plane 0 is red, so the order is reversed here.
    planes[0][at] = pixel[2];
    planes[1][at] = pixel[1];
    planes[2][at] = pixel[0];
  }
}

#ifdef PICBAKE_X86_64
using bgr_pixels::kBlock;
using bgr_pixels::Planes16;
using bgr_pixels::SplitPixels;

// 16 bytes widened to 32 bits each.
PICBAKE_AVX2 inline void WidenInto(int32_t* plane, __m128i bytes) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(plane), _mm256_cvtepu8_epi32(bytes));
  // The widening reads only the low 8 bytes, so the upper 8 are shifted down first.
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(plane + 8), _mm256_cvtepu8_epi32(_mm_srli_si128(bytes, 8)));
}

// 16 pixels at a time, each plane's bytes widened to 32 bits.
PICBAKE_AVX2 void FillRgbPlanesAvx2(const FrameRecord& frame, const std::array<int32_t*, 3>& planes) {
  for (int32_t y = 0; y < frame.height; ++y) {
    const uint8_t* row = frame.Pixel(0, y);
    const size_t first = static_cast<size_t>(y) * frame.width;
    int32_t* red = planes[0] + first;
    int32_t* green = planes[1] + first;
    int32_t* blue = planes[2] + first;
    int32_t x = 0;
    for (; x + kBlock <= frame.width; x += kBlock) {
      const Planes16 p = SplitPixels(row + 3 * x);
      WidenInto(red + x, p.red);
      WidenInto(green + x, p.green);
      WidenInto(blue + x, p.blue);
    }
    // Goes on from the x where the blocks stopped; a row narrower than one block is done wholly
    // here.
    FillRowPlainly(frame, y, x, planes);
  }
}
#endif

}  // namespace

void FillRgbPlanes(const FrameRecord& frame, const std::array<int32_t*, 3>& planes) {
#ifdef PICBAKE_X86_64
  if (UseAvx2()) return FillRgbPlanesAvx2(frame, planes);
#endif
  for (int32_t y = 0; y < frame.height; ++y) FillRowPlainly(frame, y, 0, planes);
}

void BuildRgbImage(const FrameRecord& frame, RgbImage& image) {
  image.width = frame.width;
  image.height = frame.height;
  const size_t count = static_cast<size_t>(frame.width) * frame.height;
  // The filling writes through bare pointers, so the planes must have their full size before it.
  for (auto& plane : image.channel) plane.resize(count);
  FillRgbPlanes(frame, {image.channel[0].data(), image.channel[1].data(), image.channel[2].data()});
}

}  // namespace picbake
