// Inside the media library: what an open Input holds, for the files that
// read and decode its streams.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "media/frame.h"
#include "media/input.h"
#include "media/library_code.h"

namespace media {

inline constexpr AVRational kMicroseconds = {1, 1000000};

// How long a decoded frame lasts, in its stream's time base (0: not said).
inline int64_t StatedDuration(const AVFrame* frame) {
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 30, 100)
  return frame->duration;
#else
  return frame->pkt_duration;
#endif
}

// A decoded frame's time and duration in microseconds of a stream of time base `base`.
inline void StampFrame(Frame& frame, AVRational base) {
  const AVFrame* decoded = frame.raw();
  const int64_t stamp = decoded->best_effort_timestamp;
  frame.time = stamp == AV_NOPTS_VALUE ? kNoTime : av_rescale_q(stamp, base, kMicroseconds);
  const int64_t stated = StatedDuration(decoded);
  frame.duration = stated > 0 ? av_rescale_q(stated, base, kMicroseconds) : kNoTime;
}

// A packet's time in microseconds of a stream of time base `base`: its
// presentation time, else its decoding time, else 0.
inline int64_t PacketMicroseconds(const AVPacket* packet, AVRational base) {
  const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
  return stamp == AV_NOPTS_VALUE ? 0 : av_rescale_q(stamp, base, kMicroseconds);
}

// The reader's or the decoder's damage at `time` (the file's clock), placed
// from the file's start.
inline Outcome DamagedAt(int64_t time, int64_t file_start, int code) {
  Outcome outcome = FailedWith(Failure::kDamaged, code);
  outcome.at = time - file_start;
  return outcome;
}

// Opens a decoder of stream with settings; a strict one works on `threads`
// threads over the slices of a frame (0: as many as the libraries choose).
Outcome OpenStreamDecoder(const AVStream* stream, const DecoderSettings& settings, int threads,
                          AVCodecContext*& decoder, const AVCodec*& codec);

// Whether a strict decoder's frame is damaged.
inline bool FrameIsDamaged(const AVFrame* frame) {
  return frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT);
}

struct Input::State {
  AVFormatContext* format = nullptr;
  AVCodecContext* decoder = nullptr;
  const AVCodec* codec = nullptr;
  AVPacket* packet = nullptr;
  Frame frame;
  int stream = -1;
  DecoderSettings settings;
  bool strict = false;

  ~State() {
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
  }

  const AVStream* Stream() const { return format->streams[stream]; }

  int64_t PacketTime(const AVPacket* read) const { return PacketMicroseconds(read, Stream()->time_base); }

  // The frame just decoded given its times.
  void Stamp() { StampFrame(frame, Stream()->time_base); }

  Outcome Damaged(int64_t time, int code) const {
    return DamagedAt(time, format->start_time != AV_NOPTS_VALUE ? format->start_time : 0, code);
  }
};

}  // namespace media
