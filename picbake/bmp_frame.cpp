// A frame file is a 24-bit bitmap, laid out in format/bmp.h.
//
// The checks run in this order: a file that does not start with "BM" is
// refused (a picture of another kind given a .bmp name), and so is one too
// short for the 54-byte headers; then the width must be a multiple of 4 (the
// remainder taking the sign of the width) and the picture at most 256 × 212;
// then the file must be a bottom-up, uncompressed 24-bit bitmap holding all
// its pixel rows.
#include "picbake/bmp_frame.h"

#include <algorithm>

#include "format/bmp.h"
#include "picbake/bgr_pixels.h"
#include "picbake/wide_loops.h"
#include "shell/bytes.h"
#include "shell/message_detail.h"
#include "shell/text.h"

#ifdef PICBAKE_X86_64
#include <immintrin.h>
#endif

namespace picbake {
namespace {

// How the usual tools write 24-bit pictures (ImageMagick writes 32 bits for
// a picture with an alpha channel, ffmpeg keeps the source's pixel format).
constexpr std::string_view kWrite24Bits =
    ": ImageMagick writes 24 with -type TrueColor or BMP3:NAME.bmp, ffmpeg with -pix_fmt bgr24";

std::string Refuse(std::string_view message, std::string* reason, std::string words) {
  if (reason != nullptr) *reason = std::move(words);
  return std::string(message);
}

std::string Pixels(int64_t n) { return shell::GroupedNumber(n) + (n == 1 ? " pixel" : " pixels"); }

// Why a file with a width and height in range is not a bitmap picbake reads,
// in the order of the checks; "" when it is one.
std::string UnreadableBitmapReason(const uint8_t* bytes, int32_t width, int32_t height, int64_t info_header_size,
                                   int64_t pixel_offset) {
  const int bits = shell::ReadU16LE(bytes + format::kBmpBitCountField);
  const uint32_t compression = shell::ReadU32LE(bytes + format::kBmpCompressionField);
  if (info_header_size < format::kBmpInfoHeaderBytes) {
    return "an information header of " + std::to_string(info_header_size) + " bytes (an old form); " +
           std::to_string(format::kBmpInfoHeaderBytes) + " or more needed";
  }
  if (bits != format::kBmpBitsPerPixel) return std::to_string(bits) + " bits per pixel; 24 needed" + std::string(kWrite24Bits);
  if (compression != 0) return "compressed (method " + std::to_string(compression) + "); uncompressed needed";
  if (width <= 0) return "a width of " + Pixels(width);
  if (height < 0) return "rows stored top to bottom (negative height); bottom to top needed";
  if (height == 0) return "a height of 0 pixels";
  if (pixel_offset < format::kBmpFileHeaderBytes + info_header_size) {
    return "the pixels start at byte " + shell::GroupedNumber(pixel_offset) + ", inside the headers";
  }
  return {};
}

}  // namespace

std::string CheckFrame(const uint8_t* bytes, int32_t length, FrameRecord& record, std::string* reason) {
  if (bytes == nullptr || length <= 0) return Refuse(kCannotHandleFile, reason, "the file is empty");
  if (length < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
    return Refuse(kCannotHandleFile, reason, shell::NotOfKindReason("BMP", bytes, static_cast<size_t>(length)));
  }
  if (length < format::kBmpHeaderBytes) {
    return Refuse(kCannotHandleFile, reason,
                  shell::FileSizeText(length) + "; a BMP file's headers alone take " + std::to_string(format::kBmpHeaderBytes));
  }
  const auto width = static_cast<int32_t>(shell::ReadU32LE(bytes + format::kBmpWidthField));
  const auto height = static_cast<int32_t>(shell::ReadU32LE(bytes + format::kBmpHeightField));
  if (width % 4 != 0) {
    return Refuse(kWidthNotMultipleOf4, reason, "a width of " + Pixels(width) + "; a multiple of 4 needed");
  }
  if (width > kMaxWidth || height > kMaxHeight) {
    return Refuse(kPictureTooLarge, reason,
                  shell::GroupedNumber(width) + " × " + shell::GroupedNumber(height) + " pixels; at most " +
                      std::to_string(kMaxWidth) + " × " + std::to_string(kMaxHeight));
  }

  const int64_t info_header_size = shell::ReadU32LE(bytes + format::kBmpInfoHeaderSizeField);
  const int64_t pixel_offset = shell::ReadU32LE(bytes + format::kBmpPixelOffsetField);
  std::string unreadable = UnreadableBitmapReason(bytes, width, height, info_header_size, pixel_offset);
  if (!unreadable.empty()) return Refuse(kCannotHandleFile, reason, std::move(unreadable));
  const int32_t stride = format::BmpStride(width);
  const int64_t pixel_end = pixel_offset + static_cast<int64_t>(height) * stride;
  if (pixel_end > length) {
    return Refuse(kCannotHandleFile, reason,
                  shell::FileSizeText(length) + "; its header says the pixel rows end at byte " +
                      shell::GroupedNumber(pixel_end));
  }

  record.width = width;
  record.height = height;
  record.stride = stride;
  record.pixel_offset = static_cast<int32_t>(pixel_offset);
  record.info_header_size = static_cast<int32_t>(info_header_size);
  return {};
}

namespace {

// Neighbouring pixels often share a code: four partial counts let
// consecutive increments go to different places.
constexpr int kParts = 4;
using PartialCounts = std::array<ColourHistogram, kParts>;

// The codes of row y's pixels from x on, one at a time.
void CountRowPlainly(const FrameRecord& frame, int32_t y, int32_t x, PartialCounts& part) {
  const uint8_t* pixel = frame.Pixel(x, y);
  for (; x < frame.width; ++x, pixel += 3) part[x % kParts][ColourCodeOf(pixel[2], pixel[1], pixel[0])] += 1;
}

// Row y's pixels from x on (x even) into the split rows of planes.
void FillSplitRowPlainly(const FrameRecord& frame, int32_t y, int32_t x, const std::array<int32_t*, 3>& planes) {
  const uint8_t* pixel = frame.Pixel(x, y);
  const size_t first = static_cast<size_t>(y) * frame.width;
  const size_t odd = first + (frame.width + 1) / 2;
  for (; x < frame.width; ++x, pixel += 3) {
    const size_t at = (x % 2 == 0 ? first : odd) + x / 2;
    planes[0][at] = pixel[2];
    planes[1][at] = pixel[1];
    planes[2][at] = pixel[0];
  }
}

#ifdef PICBAKE_X86_64
using bgr_pixels::kBlock;
using bgr_pixels::Planes16;
using bgr_pixels::SplitPixels;

// Codes of 16 pixels at a time: (red & 0xE0) << 1 | (green & 0xE0) >> 2 | blue >> 5.
PICBAKE_AVX2 void CountColoursAvx2(const FrameRecord& frame, PartialCounts& part) {
  const __m256i top3 = _mm256_set1_epi16(0xE0);
  alignas(32) uint16_t codes[kBlock];
  for (int32_t y = 0; y < frame.height; ++y) {
    const uint8_t* row = frame.Pixel(0, y);
    int32_t x = 0;
    for (; x + kBlock <= frame.width; x += kBlock) {
      const Planes16 p = SplitPixels(row + 3 * x);
      const __m256i red = _mm256_slli_epi16(_mm256_and_si256(_mm256_cvtepu8_epi16(p.red), top3), 1);
      const __m256i green = _mm256_srli_epi16(_mm256_and_si256(_mm256_cvtepu8_epi16(p.green), top3), 2);
      const __m256i blue = _mm256_srli_epi16(_mm256_cvtepu8_epi16(p.blue), 5);
      const __m256i block = _mm256_or_si256(_mm256_or_si256(red, green), blue);
      // A block of one code (flat areas) is counted at once.
      const __m256i first = _mm256_broadcastw_epi16(_mm256_castsi256_si128(block));
      if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(block, first)) == -1) {
        part[0][_mm256_extract_epi16(block, 0)] += kBlock;
        continue;
      }
      _mm256_store_si256(reinterpret_cast<__m256i*>(codes), block);
      for (int i = 0; i < kBlock; i += kParts) {
        part[0][codes[i]] += 1;
        part[1][codes[i + 1]] += 1;
        part[2][codes[i + 2]] += 1;
        part[3][codes[i + 3]] += 1;
      }
    }
    CountRowPlainly(frame, y, x, part);
  }
}

// 16 pixels at a time: each plane's bytes sorted into the 8 of even columns
// and the 8 of odd ones, each 8 widened to 32 bits.
PICBAKE_AVX2 void FillSplitPlanesAvx2(const FrameRecord& frame, const std::array<int32_t*, 3>& planes) {
  const __m128i even_then_odd = _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
  for (int32_t y = 0; y < frame.height; ++y) {
    const uint8_t* row = frame.Pixel(0, y);
    const size_t first = static_cast<size_t>(y) * frame.width;
    const size_t odd = first + (frame.width + 1) / 2;
    int32_t x = 0;
    for (; x + kBlock <= frame.width; x += kBlock) {
      const Planes16 p = SplitPixels(row + 3 * x);
      const __m128i parts[3] = {p.red, p.green, p.blue};
      for (int c = 0; c < 3; ++c) {
        const __m128i sorted = _mm_shuffle_epi8(parts[c], even_then_odd);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(planes[c] + first + x / 2), _mm256_cvtepu8_epi32(sorted));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(planes[c] + odd + x / 2),
                            _mm256_cvtepu8_epi32(_mm_srli_si128(sorted, 8)));
      }
    }
    FillSplitRowPlainly(frame, y, x, planes);
  }
}
#endif

}  // namespace

void CountColourHistogram(const FrameRecord& frame, ColourHistogram& histogram) {
  PartialCounts part{};
#ifdef PICBAKE_X86_64
  if (UseAvx2()) {
    CountColoursAvx2(frame, part);
  } else
#endif
  {
    for (int32_t y = 0; y < frame.height; ++y) CountRowPlainly(frame, y, 0, part);
  }
  for (int code = 0; code < kColourCodes; ++code) {
    histogram[code] = part[0][code] + part[1][code] + part[2][code] + part[3][code];
  }
}

void FillSplitPlanes(const FrameRecord& frame, const std::array<int32_t*, 3>& planes) {
#ifdef PICBAKE_X86_64
  if (UseAvx2()) return FillSplitPlanesAvx2(frame, planes);
#endif
  for (int32_t y = 0; y < frame.height; ++y) FillSplitRowPlainly(frame, y, 0, planes);
}

std::string InputFrameName(std::string_view base, int32_t number) {
  return std::string(base) + shell::FrameNumberText(number) + ".bmp";
}

}  // namespace picbake
