// One decoded frame, a picture or a run of samples, held by reference to
// the decoder's buffers; its times in microseconds of the file's clock.
#pragma once

#include <cstdint>

struct AVFrame;

namespace media {

// A time the file does not give.
inline constexpr int64_t kNoTime = INT64_MIN;

// The sample at `time` of a sound of `rate` samples a second: the nearest,
// halves away from zero (any time, without overflow).
int64_t SampleAt(int64_t time, int rate);

class Frame {
 public:
  Frame();  // allocates; valid() is false when no memory was left
  ~Frame();
  Frame(Frame&& other) noexcept;
  Frame& operator=(Frame&& other) noexcept;
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  bool valid() const { return frame_ != nullptr; }
  // Takes what other holds (its times too); other is left empty.
  void TakeFrom(Frame& other);
  // Lets go of the buffers held.
  void Clear();

  int width() const;
  int height() const;
  int sample_rate() const;

  int64_t time = kNoTime;  // when it is shown or heard
  int64_t duration = kNoTime;  // how long it lasts; kNoTime when the file does not say

  AVFrame* raw() const { return frame_; }  // inside the media library

 private:
  AVFrame* frame_ = nullptr;
};

}  // namespace media
