/*
 * Wraps libswscale in three converters, each holding a context between calls: it is reused while
 * sizes, formats and flags match and replaced when they change. BgrScaler cuts the frame, picks a
 * filter, sets the colour matrix and writes BGR rows; the other two go from context straight to
 * conversion. The destructors free the last context.
 */
#include "media/picture_scaler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace media {

BgrScaler::~BgrScaler() { sws_freeContext(context_); }

Outcome BgrScaler::Scale(Frame& frame, uint8_t* first_row, int stride) {
  AVFrame* picture = frame.raw();
  // What the crop leaves over at the right and bottom. With left 240 and width 1440, a 1920 wide
  // frame leaves 240; a 1280 wide one gives -400, and a negative value means no cut.
  const int right = picture->width - crop_.left - crop_.width;
  const int bottom = picture->height - crop_.top - crop_.height;
  const bool cut = crop_.left > 0 || crop_.top > 0 || right > 0 || bottom > 0;
  if (cut && right >= 0 && bottom >= 0) {
    picture->crop_left = static_cast<size_t>(crop_.left);
    picture->crop_top = static_cast<size_t>(crop_.top);
    picture->crop_right = static_cast<size_t>(right);
    picture->crop_bottom = static_cast<size_t>(bottom);
    // Moves the frame's data pointers and reduces its width and height, so the steps below see
    // only the cut part, and the caller's frame stays cut. The flag keeps the left edge from being
    // rounded for alignment.
    if (av_frame_apply_cropping(picture, AV_FRAME_CROP_UNALIGNED) < 0) return Failed(Failure::kNotCut);
  }
  const bool shrinking = picture->width >= width_ && picture->height >= height_;
  const int flags = (shrinking ? SWS_AREA : SWS_LANCZOS) | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT;
  context_ = sws_getCachedContext(context_, picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
                                  width_, height_, AV_PIX_FMT_BGR24, flags, nullptr, nullptr, nullptr);
  if (context_ == nullptr) return Failed(Failure::kNotConvertible);
  const bool full_range = picture->color_range == AVCOL_RANGE_JPEG;
  const int space = picture->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : picture->colorspace;
  // Set on every call, since the cached context is matched without regard to matrix or range.
  // Output is full range; brightness 0 and 1 << 16 (1.0 in fixed point) for contrast and
  // saturation change nothing.
  sws_setColorspaceDetails(context_, sws_getCoefficients(space), full_range ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT),
                           1, 0, 1 << 16, 1 << 16);
  uint8_t* planes[1] = {first_row};
  const int strides[1] = {stride};
  const int rows = sws_scale(context_, picture->data, picture->linesize, 0, picture->height, planes, strides);
  if (rows <= 0) return Failed(Failure::kNotScaled);
  return Fine();
}

BgrResizer::~BgrResizer() { sws_freeContext(context_); }

Outcome BgrResizer::Scale(const uint8_t* from, int from_width, int from_height, int from_stride, uint8_t* to,
                          int width, int height, int stride) {
  context_ = sws_getCachedContext(context_, from_width, from_height, AV_PIX_FMT_BGR24, width, height, AV_PIX_FMT_BGR24,
                                  SWS_AREA | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (context_ == nullptr) return Failed(Failure::kNotConvertible);
  const uint8_t* source[1] = {from};
  const int source_strides[1] = {from_stride};
  uint8_t* target[1] = {to};
  const int target_strides[1] = {stride};
  const int rows = sws_scale(context_, source, source_strides, 0, from_height, target, target_strides);
  return rows > 0 ? Fine() : Failed(Failure::kNotScaled);
}

RgbConverter::~RgbConverter() { sws_freeContext(context_); }

bool RgbConverter::Convert(const Frame& frame, std::vector<uint8_t>& rgb) {
  const AVFrame* picture = frame.raw();
  context_ = sws_getCachedContext(context_, picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
                                  picture->width, picture->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
  if (context_ == nullptr) return false;
  // Resized only once a context exists, so a failure leaves rgb untouched. Rows are packed without
  // padding: 4 × 2 pixels take 24 bytes.
  rgb.resize(static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 3);
  uint8_t* planes[1] = {rgb.data()};
  const int strides[1] = {3 * picture->width};
  sws_scale(context_, picture->data, picture->linesize, 0, picture->height, planes, strides);
  return true;
}

}  // namespace media
