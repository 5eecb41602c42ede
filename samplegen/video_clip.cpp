#include "samplegen/video_clip.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace samplegen {
namespace {

constexpr AVRational kMilliseconds = {1, 1000};
constexpr int kGreyBase = 16;
constexpr int kGreyStep = 4;
constexpr int kGreyRange = 224;
constexpr int kDefaultSoundFrame = 1024;
constexpr double kSweepFrom = 220.0, kSweepRise = 110.0;  // Hz, Hz a second
constexpr double kBeatPerSecond = 2.0;
constexpr int kMpeg4Quantiser = 3;

std::string AvText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct Writer {
  std::string path;
  AVFormatContext* format = nullptr;
  bool file_open = false;
  AVCodecContext* video = nullptr;
  std::vector<AVCodecContext*> audio;  // one for each sound track
  AVStream* video_stream = nullptr;
  std::vector<AVStream*> audio_stream;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  std::map<int64_t, int64_t> durations;  // of the pictures, by presentation time

  ~Writer() {
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    for (AVCodecContext*& track : audio) avcodec_free_context(&track);
    if (format != nullptr) {
      if (file_open) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  std::string Failed(const std::string& what, int code = 0) const {
    return path + ": " + what + (code < 0 ? " (" + AvText(code) + ")" : "");
  }

  std::string Encode(AVCodecContext* encoder, AVStream* stream, AVFrame* input) {
    int status = avcodec_send_frame(encoder, input);
    if (status < 0) return Failed("encoding failed", status);
    for (;;) {
      status = avcodec_receive_packet(encoder, packet);
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return {};
      if (status < 0) return Failed("encoding failed", status);
      if (encoder == video && packet->duration == 0) {
        const auto found = durations.find(packet->pts);
        if (found != durations.end()) packet->duration = found->second;
      }
      av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
      packet->stream_index = stream->index;
      status = av_interleaved_write_frame(format, packet);
      if (status < 0) return Failed("writing failed", status);
    }
  }

  std::string OpenVideo(const VideoClipPlan& plan) {
    const AVCodec* codec = avcodec_find_encoder_by_name(plan.video_codec.c_str());
    if (codec == nullptr) return Failed("libavcodec has no " + plan.video_codec + " encoder");
    video = avcodec_alloc_context3(codec);
    video->width = plan.width;
    video->height = plan.height;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->time_base = kMilliseconds;
    video->sample_aspect_ratio = AVRational{plan.pixel_width, plan.pixel_height};
    if (format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (codec->id == AV_CODEC_ID_MPEG4) {
      video->flags |= AV_CODEC_FLAG_QSCALE;
      video->global_quality = FF_QP2LAMBDA * kMpeg4Quantiser;
    }
    // Motion JPEG takes these planes as full-range ones only.
    if (codec->id == AV_CODEC_ID_MJPEG) video->color_range = AVCOL_RANGE_JPEG;
    int status = avcodec_open2(video, codec, nullptr);
    if (status < 0) return Failed("cannot open the " + plan.video_codec + " encoder", status);
    video_stream = avformat_new_stream(format, nullptr);
    avcodec_parameters_from_context(video_stream->codecpar, video);
    video_stream->time_base = kMilliseconds;
    video_stream->sample_aspect_ratio = video->sample_aspect_ratio;
    scaler = sws_getContext(plan.width, plan.height, AV_PIX_FMT_RGB24, plan.width, plan.height, AV_PIX_FMT_YUV420P,
                            SWS_POINT, nullptr, nullptr, nullptr);
    if (scaler == nullptr) return Failed("libswscale cannot convert the pictures");
    return {};
  }

  std::string OpenSound(const VideoClipPlan& plan, const SoundTrackPlan& track) {
    const AVCodec* codec = avcodec_find_encoder_by_name(plan.sound_codec.c_str());
    if (codec == nullptr) return Failed("libavcodec has no " + plan.sound_codec + " encoder");
    AVCodecContext* encoder = avcodec_alloc_context3(codec);
    audio.push_back(encoder);
    encoder->sample_fmt = codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    encoder->sample_rate = plan.sound_rate;
    av_channel_layout_default(&encoder->ch_layout, plan.sound_channels);
    encoder->time_base = AVRational{1, plan.sound_rate};
    if (format->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int status = avcodec_open2(encoder, codec, nullptr);
    if (status < 0) return Failed("cannot open the " + plan.sound_codec + " encoder", status);
    AVStream* stream = avformat_new_stream(format, nullptr);
    audio_stream.push_back(stream);
    avcodec_parameters_from_context(stream->codecpar, encoder);
    stream->time_base = encoder->time_base;
    stream->disposition = track.marked_default ? AV_DISPOSITION_DEFAULT : 0;
    if (!track.language.empty()) av_dict_set(&stream->metadata, "language", track.language.c_str(), 0);
    if (!track.title.empty()) av_dict_set(&stream->metadata, "title", track.title.c_str(), 0);
    return {};
  }

  std::string WritePictures(const VideoClipPlan& plan) {
    std::vector<uint8_t> rgb(static_cast<size_t>(plan.width) * plan.height * 3);
    for (size_t n = 0; n < plan.frame_times.size(); ++n) {
      if (plan.draw) {
        plan.draw(static_cast<int>(n), plan.width, plan.height, rgb);
      } else {
        std::fill(rgb.begin(), rgb.end(), static_cast<uint8_t>(GreyOfPicture(static_cast<int>(n))));
      }
      av_frame_free(&frame);
      frame = av_frame_alloc();
      frame->format = AV_PIX_FMT_YUV420P;
      frame->width = plan.width;
      frame->height = plan.height;
      if (av_frame_get_buffer(frame, 0) < 0) return Failed("no memory");
      const uint8_t* source[1] = {rgb.data()};
      const int stride[1] = {3 * plan.width};
      sws_scale(scaler, source, stride, 0, plan.height, frame->data, frame->linesize);
      frame->pts = plan.frame_times[n];
      const int64_t next = n + 1 < plan.frame_times.size() ? plan.frame_times[n + 1]
                           : plan.last_frame_ms > 0    ? plan.frame_times[n] + plan.last_frame_ms
                           : n > 0                     ? 2 * plan.frame_times[n] - plan.frame_times[n - 1]
                                                       : plan.frame_times[n] + 1;
      durations[plan.frame_times[n]] = next - plan.frame_times[n];
      std::string message = Encode(video, video_stream, frame);
      if (!message.empty()) return message;
    }
    return Encode(video, video_stream, nullptr);
  }

  std::string WriteSound(const VideoClipPlan& plan, size_t number, const SoundTrackPlan& track) {
    AVCodecContext* encoder = audio[number];
    const int chunk = encoder->frame_size > 0 ? encoder->frame_size : kDefaultSoundFrame;
    const int64_t total = plan.sound_ms * plan.sound_rate / 1000;
    const int channels = plan.sound_channels;
    for (int64_t at = 0; at < total; at += chunk) {
      const int count = static_cast<int>(std::min<int64_t>(chunk, total - at));
      av_frame_free(&frame);
      frame = av_frame_alloc();
      frame->format = encoder->sample_fmt;
      frame->sample_rate = plan.sound_rate;
      frame->nb_samples = (encoder->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) || encoder->frame_size == 0 ? count : chunk;
      av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
      if (av_frame_get_buffer(frame, 0) < 0) return Failed("no memory");
      av_samples_set_silence(frame->data, 0, frame->nb_samples, channels, encoder->sample_fmt);
      const bool planar = av_sample_fmt_is_planar(encoder->sample_fmt) != 0;
      for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(at + i) / plan.sound_rate;
        const double value = track.tone_hz > 0
                                 ? track.level * std::sin(2 * M_PI * track.tone_hz * t)
                                 : track.level * std::sin(2 * M_PI * (kSweepFrom * t + kSweepRise * t * t / 2)) *
                                       (0.5 + 0.5 * std::cos(2 * M_PI * kBeatPerSecond * t));
        for (int c = 0; c < channels; ++c) {
          const int index = planar ? i : i * channels + c;
          uint8_t* plane = frame->data[planar ? c : 0];
          switch (encoder->sample_fmt) {
            case AV_SAMPLE_FMT_S16:
            case AV_SAMPLE_FMT_S16P:
              reinterpret_cast<int16_t*>(plane)[index] = static_cast<int16_t>(std::lround(value * 32767));
              break;
            case AV_SAMPLE_FMT_FLT:
            case AV_SAMPLE_FMT_FLTP:
              reinterpret_cast<float*>(plane)[index] = static_cast<float>(value);
              break;
            default:
              return Failed("the sound encoder's sample format is not one this writer makes");
          }
        }
      }
      frame->pts = at;
      std::string message = Encode(encoder, audio_stream[number], frame);
      if (!message.empty()) return message;
    }
    return Encode(encoder, audio_stream[number], nullptr);
  }
};

}  // namespace

std::vector<int64_t> EvenFrameTimes(int num, int den, int count) {
  std::vector<int64_t> times(static_cast<size_t>(std::max(count, 0)));
  for (int n = 0; n < count; ++n) times[static_cast<size_t>(n)] = av_rescale(n, int64_t{1000} * den, num);
  return times;
}

int GreyOfPicture(int n) { return kGreyBase + kGreyStep * n % kGreyRange; }

std::string WriteVideoClip(const std::string& path, const VideoClipPlan& plan) {
  Writer writer;
  writer.path = path;
  av_log_set_level(AV_LOG_QUIET);
  if (plan.frame_times.empty() || plan.width <= 0 || plan.height <= 0) return path + ": no pictures to write";
  int status = avformat_alloc_output_context2(&writer.format, nullptr, nullptr, path.c_str());
  if (status < 0 || writer.format == nullptr) return writer.Failed("no container for this name", status);
  writer.packet = av_packet_alloc();
  std::string message = writer.OpenVideo(plan);
  std::vector<SoundTrackPlan> tracks = plan.sound_tracks;
  if (tracks.empty()) tracks.emplace_back();  // the sweep
  if (plan.sound_rate <= 0) tracks.clear();
  for (const SoundTrackPlan& track : tracks) {
    if (message.empty()) message = writer.OpenSound(plan, track);
  }
  if (!message.empty()) return message;
  status = avio_open(&writer.format->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (status < 0) return writer.Failed("cannot create the file", status);
  writer.file_open = true;
  status = avformat_write_header(writer.format, nullptr);
  if (status < 0) return writer.Failed("cannot write the header", status);
  message = writer.WritePictures(plan);
  for (size_t k = 0; k < tracks.size() && message.empty(); ++k) message = writer.WriteSound(plan, k, tracks[k]);
  if (!message.empty()) return message;
  status = av_write_trailer(writer.format);
  if (status < 0) return writer.Failed("cannot finish the file", status);
  return {};
}

}  // namespace samplegen
