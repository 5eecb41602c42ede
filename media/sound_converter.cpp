/*
 * Resamples decoded sound to mono 16-bit through one libswresample context. Start builds it from
 * the first frame's layout, format and rate and must succeed before Convert, which feeds frames in
 * and, given null, drains what is left.
 */
#include "media/sound_converter.h"

#include <algorithm>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

#include "media/library_code.h"

namespace media {

MonoConverter::~MonoConverter() { swr_free(&context_); }

Outcome MonoConverter::Start(const Frame& first) {
  const AVFrame* frame = first.raw();
  AVChannelLayout mono;
  av_channel_layout_default(&mono, 1);
  AVChannelLayout in_layout;
  // An unspecified or invalid layout is replaced by the default for its channel count: 2 becomes
  // stereo, and 0 is raised to 1, mono.
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&frame->ch_layout) == 0) {
    av_channel_layout_default(&in_layout, std::max(1, frame->ch_layout.nb_channels));
  } else if (av_channel_layout_copy(&in_layout, &frame->ch_layout) < 0) {
    av_channel_layout_uninit(&mono);
    return Failed(Failure::kNoMemory);
  }
  const int status = swr_alloc_set_opts2(&context_, &mono, AV_SAMPLE_FMT_S16, rate_, &in_layout,
                                         static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&in_layout);
  av_channel_layout_uninit(&mono);
  if (status < 0 || swr_init(context_) < 0) return Failed(Failure::kNotConvertible);
  return Fine();
}

Outcome MonoConverter::Convert(const Frame* frame, int16_t* out, int room, int& got) {
  const uint8_t** in = frame != nullptr ? const_cast<const uint8_t**>(frame->raw()->extended_data) : nullptr;
  const int in_count = frame != nullptr ? frame->raw()->nb_samples : 0;
  uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out)};
  // Output beyond room stays buffered in the context for a later call; null input with a count of
  // 0 makes it flush its tail.
  got = swr_convert(context_, planes, room, in, in_count);
  if (got < 0) {
    const int code = got;
    got = 0;
    return FailedWith(Failure::kSoundNotConverted, code);
  }
  return Fine();
}

}  // namespace media
