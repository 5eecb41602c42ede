// The size of the movie's pictures and the part of the clip's frame they
// show.
//
// The screen takes pictures of at most 256 × 212 with a width that is a
// multiple of 4 (and at least 16 × 16, the smallest window of the movie).
// - contain (the default): the largest such size that keeps the clip's shape
//   as shown, i.e. with its sample aspect ratio (pixels are square unless the
//   file says otherwise); the whole frame is shown.
// - cover: 256 × 212 filled; the frame's edges beyond that shape are cut off
//   evenly on both sides.
// - stretch: 256 × 212, the whole frame scaled to it, shape not kept.
// - a forced size (--size): that size, the whole frame scaled to it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace reelmake {

inline constexpr int kLargestWidth = 256;
inline constexpr int kLargestHeight = 212;
inline constexpr int kSmallestSide = 16;
inline constexpr int kWidthStep = 4;

enum class Fit { kContain, kCover, kStretch, kForced };

// The sample aspect ratio: a pixel's width against its height.
struct PixelShape {
  int num = 1;
  int den = 1;
};

struct PictureGeometry {
  int width = 0, height = 0;  // of the pictures
  // The part of the frame scaled into them, in the frame's pixels.
  int crop_left = 0, crop_top = 0, crop_width = 0, crop_height = 0;
};

// Reads "WxH" for --size; "" or what is wrong with it.
std::string ReadPictureSize(std::string_view text, int& width, int& height);

// Reads contain, cover or stretch for --fit; "" or what is wrong.
std::string ReadFit(std::string_view text, Fit& fit);

// The geometry for a frame of frame_width × frame_height pixels of the given
// shape. forced_width/height are used with Fit::kForced. "" or the reason
// there is no usable size (a frame so wide that the height would be below 16).
std::string ChoosePictureGeometry(int frame_width, int frame_height, PixelShape shape, Fit fit, int forced_width,
                                  int forced_height, PictureGeometry& geometry);

}  // namespace reelmake
