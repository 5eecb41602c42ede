// Decoded pictures scaled and converted (libswscale).
#pragma once

#include <cstdint>
#include <vector>

#include "media/frame.h"
#include "media/outcome.h"

struct SwsContext;

namespace media {

// The part of a frame shown.
struct Crop {
  int left = 0, top = 0, width = 0, height = 0;
};

// Frames cut to a part and scaled to one size as 24-bit blue, green, red
// rows: area averaging when shrinking both ways, Lanczos when any side
// grows; the frame's own colour matrix and range are honoured. One scaler a
// thread.
class BgrScaler {
 public:
  BgrScaler(const Crop& crop, int width, int height) : crop_(crop), width_(width), height_(height) {}
  ~BgrScaler();
  BgrScaler(const BgrScaler&) = delete;
  BgrScaler& operator=(const BgrScaler&) = delete;

  // The frame cut to the crop (shown whole when it has become smaller than
  // that part) into the rows from `first_row` on, `stride` bytes apart
  // (negative: rows upwards in memory). kNotCut, kNotConvertible or
  // kNotScaled.
  Outcome Scale(Frame& frame, uint8_t* first_row, int stride);

 private:
  Crop crop_;
  int width_, height_;
  SwsContext* context_ = nullptr;
};

// Pictures of 24-bit blue, green, red rows scaled to another size by area
// averaging.
class BgrResizer {
 public:
  BgrResizer() = default;
  ~BgrResizer();
  BgrResizer(const BgrResizer&) = delete;
  BgrResizer& operator=(const BgrResizer&) = delete;

  // Rows `from_stride` and `stride` bytes apart (in the same order in
  // both). kNotConvertible or kNotScaled.
  Outcome Scale(const uint8_t* from, int from_width, int from_height, int from_stride, uint8_t* to, int width,
                int height, int stride);

 private:
  SwsContext* context_ = nullptr;
};

// Frames converted to red, green, blue bytes at their own size, pixel by pixel.
class RgbConverter {
 public:
  RgbConverter() = default;
  ~RgbConverter();
  RgbConverter(const RgbConverter&) = delete;
  RgbConverter& operator=(const RgbConverter&) = delete;

  // width × height × 3 bytes, top row first; false when the frame's format
  // cannot be converted (rgb left as it was).
  bool Convert(const Frame& frame, std::vector<uint8_t>& rgb);

 private:
  SwsContext* context_ = nullptr;
};

}  // namespace media
