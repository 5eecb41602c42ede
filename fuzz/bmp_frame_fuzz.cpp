// One BMP frame as picbake reads it: the checks, then the colour histogram and
// the RgbImage of a frame that passed them.
//
// Input: the frame file's bytes.
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string>

#include "fuzz/fuzz_input.h"
#include "picbake/bmp_frame.h"
#include "picbake/reference/rgb_image.h"

namespace {

using picbake::FrameRecord;

constexpr int32_t kFileHeaderBytes = 14;
constexpr int32_t kMinInfoHeaderBytes = 40;
constexpr int32_t kBytesPerPixel = 3;

// Compares whole texts, so a refusal with any other wording fails the run.
bool IsCheckMessage(const std::string& message) {
  return message == picbake::kCannotHandleFile || message == picbake::kWidthNotMultipleOf4 ||
         message == picbake::kPictureTooLarge;
}

// What a frame that passed the checks promises to the rest of picbake.
void RequireUsableGeometry(const FrameRecord& frame, size_t length) {
  // The later steps index pixels by these numbers, so each limit is checked before a pixel is
  // read.
  fuzz::Require(frame.width > 0 && frame.width <= picbake::kMaxWidth && frame.width % 4 == 0,
                "width 4..256, a multiple of 4");
  fuzz::Require(frame.height > 0 && frame.height <= picbake::kMaxHeight, "height 1..212");
  fuzz::Require(frame.stride == format::BmpStride(frame.width), "stride of the width");
  fuzz::Require(frame.info_header_size >= kMinInfoHeaderBytes, "information header of 40 bytes or more");
  // With the smallest information header the pixels start at byte 14 + 40 = 54 or later.
  fuzz::Require(frame.pixel_offset >= kFileHeaderBytes + frame.info_header_size, "pixels behind the headers");
  // Widened to 64 bits before multiplying. The largest frame, 212 rows of 256 × 3 = 768 bytes,
  // needs 162,816 bytes from the pixel offset on.
  const int64_t pixel_end = frame.pixel_offset + static_cast<int64_t>(frame.height) * frame.stride;
  fuzz::Require(pixel_end <= static_cast<int64_t>(length), "every pixel row inside the file");
}

void RequireImageMatchesCorners(const FrameRecord& frame, const picbake::RgbImage& image) {
  const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
  fuzz::Require(image.width == frame.width && image.height == frame.height, "image of the frame's size");
  for (const auto& plane : image.channel) fuzz::Require(plane.size() == pixels, "plane of width × height values");
  // The four corners reveal rows stored upside down or columns mirrored. In a frame of height 1
  // the upper and lower corners coincide, which does no harm.
  const int32_t corners[4][2] = {
      {0, 0}, {frame.width - 1, 0}, {0, frame.height - 1}, {frame.width - 1, frame.height - 1}};
  for (const auto& corner : corners) {
    const uint8_t* bgr = frame.Pixel(corner[0], corner[1]);
    for (int c = 0; c < kBytesPerPixel; ++c) {
      // The file holds blue, green, red, so channel 0 (red) is compared with byte 2 and channel 2
      // (blue) with byte 0.
      fuzz::Require(image.At(corner[0], corner[1], c) == bgr[kBytesPerPixel - 1 - c],
                    "image corner equals the file's pixel (red, green, blue from blue, green, red)");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The frame check takes a 32-bit length; longer inputs are passed over before the cast could
  // change their size.
  if (size > INT32_MAX) return 0;
  const auto length = static_cast<int32_t>(size);
  FrameRecord frame;
  const std::string message = picbake::CheckFrame(data, length, frame);
  // A refused frame ends here, as its fields carry no promise.
  if (!message.empty()) {
    fuzz::Require(IsCheckMessage(message), "a refusal is one of the frame check messages");
    return 0;
  }
  RequireUsableGeometry(frame, size);
  // CheckFrame is given the data separately, but the calls below receive the frame alone, so it
  // must point to the bytes first.
  frame.bytes = data;
  frame.length = length;

  picbake::CountColourHistogram(frame, frame.histogram);
  // The int64_t start value makes the whole sum 64-bit; a full 256 × 212 frame must add up to
  // 54,272.
  const int64_t counted = std::accumulate(frame.histogram.begin(), frame.histogram.end(), int64_t{0});
  fuzz::Require(counted == static_cast<int64_t>(frame.width) * frame.height, "histogram counts every pixel once");

  picbake::RgbImage image;
  picbake::BuildRgbImage(frame, image);
  RequireImageMatchesCorners(frame, image);
  return 0;
}
