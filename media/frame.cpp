/*
 * Owns one AVFrame per object and passes its buffer references on without copying their data.
 * Moving an object hands over the AVFrame itself, so the source's valid() turns false; TakeFrom
 * hands over only the contents, so both objects stay usable.
 */
#include "media/frame.h"

#include <utility>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
}

namespace media {

int64_t SampleAt(int64_t time, int rate) { return av_rescale_rnd(time, rate, 1000000, AV_ROUND_NEAR_INF); }

Frame::Frame() : frame_(av_frame_alloc()) {}
Frame::~Frame() { av_frame_free(&frame_); }
Frame::Frame(Frame&& other) noexcept
    : time(other.time), duration(other.duration), frame_(std::exchange(other.frame_, nullptr)) {}
Frame& Frame::operator=(Frame&& other) noexcept {
  if (this != &other) {
    av_frame_free(&frame_);
    frame_ = std::exchange(other.frame_, nullptr);
    time = other.time;
    duration = other.duration;
  }
  return *this;
}

void Frame::TakeFrom(Frame& other) {
  // The move overwrites its destination without releasing it, so the old buffers must go first.
  av_frame_unref(frame_);
  av_frame_move_ref(frame_, other.frame_);
  time = other.time;
  duration = other.duration;
}

void Frame::Clear() {
  av_frame_unref(frame_);
  time = kNoTime;
  duration = kNoTime;
}

int Frame::width() const { return frame_->width; }
int Frame::height() const { return frame_->height; }
int Frame::sample_rate() const { return frame_->sample_rate; }

}  // namespace media
