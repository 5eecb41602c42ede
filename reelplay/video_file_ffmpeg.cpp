// The video file through FFmpeg's libraries: libavcodec encodes, libavformat
// writes the MP4 file, libswscale doubles the screen and turns it into
// yuv420p, libswresample brings the sound to the audio encoder's rate and
// sample format.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "reelplay/video_file.h"
#include "shell/file_system.h"
#include "shell/progress.h"
#include "shell/stop_signals.h"
#include "shell/whole_file.h"

namespace reelplay {
namespace {

namespace file_system = shell::file_system;

constexpr int kVideoWidth = 2 * kScreenWidth;
constexpr int kVideoHeight = 2 * kScreenHeight;
constexpr int kKeyFrameInterval = kVideoFramesPerSecond;  // a key frame every second
constexpr int64_t kSoundBitRate = 96000;
constexpr int kSoundChunk = 4096;  // input samples converted at a time
constexpr const char* kContainer = "mp4";
constexpr const char* kPreferredVideoEncoder = "libx264";
constexpr const char* kH264Quality = "18";  // constant rate factor: little loss on flat areas and sharp edges
constexpr int kMpeg4Quantiser = 3;

std::string AvError(std::string_view what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return std::string(what) + ": " + text;
}

}  // namespace

struct MovieVideo::State {
  file_system::PendingSave save;
  std::string shown_path;  // the target as given, for messages
  AVFormatContext* format = nullptr;
  bool file_open = false;
  AVCodecContext* video = nullptr;
  AVStream* video_stream = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* audio_stream = nullptr;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* sound_frame = nullptr;
  AVAudioFifo* fifo = nullptr;
  AVPacket* packet = nullptr;
  uint8_t** converted = nullptr;  // resampler output, converted_capacity samples
  int converted_capacity = 0;
  std::vector<uint8_t> rgb;
  ScreenPicture last;
  bool have_last = false;
  std::span<const uint8_t> sound;
  size_t sound_used = 0, sound_limit = 0;
  bool sound_flushed = false;
  int64_t sound_pts = 0;
  int64_t ticks = 0, ticks_added = 0;
  std::string codec;

  ~State() {
    if (converted != nullptr) av_freep(&converted[0]);
    av_freep(&converted);
    av_audio_fifo_free(fifo);
    av_frame_free(&picture);
    av_frame_free(&sound_frame);
    av_packet_free(&packet);
    sws_freeContext(scaler);
    swr_free(&resampler);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format != nullptr) {
      if (file_open) avio_closep(&format->pb);
      avformat_free_context(format);
    }
    if (!save.temporary.empty()) {
      file_system::RemoveFile(save.temporary);
      shell::ForgetTemporaryFile(save.ticket);
    }
  }

  std::string Failed(std::string_view reason) const { return shown_path + ": " + std::string(reason); }

  // Sends a frame (null: the end) to an encoder and writes what comes out.
  std::string Encode(AVCodecContext* encoder, AVStream* stream, AVFrame* frame) {
    int status = avcodec_send_frame(encoder, frame);
    if (status < 0) return Failed(AvError("encoding failed", status));
    for (;;) {
      status = avcodec_receive_packet(encoder, packet);
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return {};
      if (status < 0) return Failed(AvError("encoding failed", status));
      av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
      packet->stream_index = stream->index;
      status = av_interleaved_write_frame(format, packet);
      if (status < 0) return Failed(AvError("writing failed", status));
    }
  }

  // Converts input samples into the FIFO until it holds a frame or the input is used up.
  std::string FillSound(int wanted) {
    while (av_audio_fifo_size(fifo) < wanted && !sound_flushed) {
      const int in_count = static_cast<int>(std::min<size_t>(kSoundChunk, sound_limit - sound_used));
      const int room = swr_get_out_samples(resampler, in_count);
      if (room > converted_capacity) {
        if (converted != nullptr) av_freep(&converted[0]);
        av_freep(&converted);
        if (av_samples_alloc_array_and_samples(&converted, nullptr, 1, room, audio->sample_fmt, 0) < 0) {
          converted_capacity = 0;
          return Failed(shell::kNoMemory);
        }
        converted_capacity = room;
      }
      int got = 0;
      if (in_count > 0) {
        const uint8_t* in[1] = {sound.data() + sound_used};
        got = swr_convert(resampler, converted, converted_capacity, in, in_count);
        sound_used += static_cast<size_t>(in_count);
      } else {
        got = swr_convert(resampler, converted, converted_capacity, nullptr, 0);
        if (got == 0) sound_flushed = true;
      }
      if (got < 0) return Failed(AvError("sound conversion failed", got));
      if (got > 0 && av_audio_fifo_write(fifo, reinterpret_cast<void**>(converted), got) < got) {
        return Failed(shell::kNoMemory);
      }
    }
    return {};
  }

  // Encodes sound frames until the sound reaches end_pts (in samples) or runs out.
  std::string WriteSoundUntil(int64_t end_pts) {
    if (audio == nullptr) return {};
    const int frame_size = audio->frame_size;
    while (sound_pts < end_pts) {
      std::string message = FillSound(frame_size);
      if (!message.empty()) return message;
      const int available = av_audio_fifo_size(fifo);
      if (available == 0) return {};
      const int count = std::min(available, frame_size);
      const int status = av_frame_make_writable(sound_frame);
      if (status < 0) return Failed(AvError("sound frame", status));
      sound_frame->nb_samples = frame_size;
      if (av_audio_fifo_read(fifo, reinterpret_cast<void**>(sound_frame->data), count) < count) {
        return Failed(shell::kReadError);
      }
      if (count < frame_size) {
        // The last frame: shorter where the encoder takes it, else filled with silence.
        if (audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) {
          sound_frame->nb_samples = count;
        } else {
          av_samples_set_silence(sound_frame->data, count, frame_size - count, 1, audio->sample_fmt);
        }
      }
      sound_frame->pts = sound_pts;
      sound_pts += sound_frame->nb_samples;
      message = Encode(audio, audio_stream, sound_frame);
      if (!message.empty()) return message;
    }
    return {};
  }

  std::string OpenVideoEncoder() {
    const AVCodec* codec = avcodec_find_encoder_by_name(kPreferredVideoEncoder);
    if (codec == nullptr) codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (codec == nullptr) return Failed("libavcodec has neither an H.264 (libx264) nor an MPEG-4 encoder");
    this->codec = codec->name;
    video = avcodec_alloc_context3(codec);
    if (video == nullptr) return Failed(shell::kNoMemory);
    video->width = kVideoWidth;
    video->height = kVideoHeight;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->time_base = AVRational{1, kVideoFramesPerSecond};
    video->framerate = AVRational{kVideoFramesPerSecond, 1};
    video->gop_size = kKeyFrameInterval;
    // libswscale turns RGB into BT.601 limited-range YUV: say so in the file.
    video->color_range = AVCOL_RANGE_MPEG;
    video->colorspace = AVCOL_SPC_SMPTE170M;
    video->color_primaries = AVCOL_PRI_BT709;
    video->color_trc = AVCOL_TRC_IEC61966_2_1;
    if (format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (codec->id == AV_CODEC_ID_H264) {
      av_opt_set(video->priv_data, "preset", "fast", 0);
      av_opt_set(video->priv_data, "crf", kH264Quality, 0);
    } else {
      video->flags |= AV_CODEC_FLAG_QSCALE;
      video->global_quality = FF_QP2LAMBDA * kMpeg4Quantiser;
    }
    int status = avcodec_open2(video, codec, nullptr);
    if (status < 0) return Failed(AvError(std::string("cannot open the ") + codec->name + " encoder", status));
    video_stream = avformat_new_stream(format, nullptr);
    if (video_stream == nullptr) return Failed(shell::kNoMemory);
    status = avcodec_parameters_from_context(video_stream->codecpar, video);
    if (status < 0) return Failed(AvError("video stream", status));
    video_stream->time_base = video->time_base;
    video_stream->avg_frame_rate = video->framerate;

    picture = av_frame_alloc();
    if (picture == nullptr) return Failed(shell::kNoMemory);
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = kVideoWidth;
    picture->height = kVideoHeight;
    picture->color_range = video->color_range;
    picture->colorspace = video->colorspace;
    if (av_frame_get_buffer(picture, 0) < 0) return Failed(shell::kNoMemory);
    // Nearest pixel: every screen pixel becomes a 2 × 2 block, its colour kept whole.
    scaler = sws_getContext(kScreenWidth, kScreenHeight, AV_PIX_FMT_RGB24, kVideoWidth, kVideoHeight,
                            AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    if (scaler == nullptr) return Failed("libswscale cannot scale the screen");
    return {};
  }

  std::string OpenSoundEncoder() {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (codec == nullptr) return Failed("libavcodec has no AAC encoder");
    audio = avcodec_alloc_context3(codec);
    if (audio == nullptr) return Failed(shell::kNoMemory);
    audio->sample_fmt = codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    audio->sample_rate = kVideoSoundSamplesPerSecond;
    av_channel_layout_default(&audio->ch_layout, 1);
    audio->bit_rate = kSoundBitRate;
    audio->time_base = AVRational{1, kVideoSoundSamplesPerSecond};
    if (format->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int status = avcodec_open2(audio, codec, nullptr);
    if (status < 0) return Failed(AvError("cannot open the AAC encoder", status));
    audio_stream = avformat_new_stream(format, nullptr);
    if (audio_stream == nullptr) return Failed(shell::kNoMemory);
    status = avcodec_parameters_from_context(audio_stream->codecpar, audio);
    if (status < 0) return Failed(AvError("sound stream", status));
    audio_stream->time_base = audio->time_base;

    AVChannelLayout mono;
    av_channel_layout_default(&mono, 1);
    status = swr_alloc_set_opts2(&resampler, &audio->ch_layout, audio->sample_fmt, audio->sample_rate, &mono,
                                 AV_SAMPLE_FMT_U8, kSoundSamplesPerSecond, 0, nullptr);
    av_channel_layout_uninit(&mono);
    if (status < 0 || swr_init(resampler) < 0) return Failed("libswresample cannot convert the sound");
    fifo = av_audio_fifo_alloc(audio->sample_fmt, 1, audio->frame_size > 0 ? audio->frame_size : kSoundChunk);
    sound_frame = av_frame_alloc();
    if (fifo == nullptr || sound_frame == nullptr) return Failed(shell::kNoMemory);
    sound_frame->format = audio->sample_fmt;
    sound_frame->sample_rate = audio->sample_rate;
    sound_frame->nb_samples = audio->frame_size;
    if (av_channel_layout_copy(&sound_frame->ch_layout, &audio->ch_layout) < 0 || av_frame_get_buffer(sound_frame, 0) < 0) {
      return Failed(shell::kNoMemory);
    }
    return {};
  }

  // Creates the temporary beside the target; the stop requests' clean-up knows it.
  std::string CreateTemporary(const std::string& path) {
    shown_path = path;
    std::string message = file_system::PrepareSave(path, save);
    if (!message.empty()) return Failed(message);
    const size_t start = file_system::NameStart(save.target);
    std::string temporary = save.target.substr(0, start) + "." + save.target.substr(start) + ".partXXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return Failed(shell::kCannotCreateFile);
    save.temporary = temporary;
    save.ticket = shell::NoteTemporaryFile(temporary.c_str());
    const bool moded = fchmod(fd, static_cast<mode_t>(save.mode)) == 0;
    if (close(fd) != 0 || !moded) return Failed(shell::kCannotCreateFile);
    return {};
  }
};

bool VideoOutputAvailable() { return true; }

MovieVideo::MovieVideo() = default;
MovieVideo::~MovieVideo() { Abandon(); }

void MovieVideo::Abandon() { state_.reset(); }

std::string MovieVideo::codec_name() const { return codec_; }
int64_t MovieVideo::ticks_added() const { return ticks_added_; }

std::string MovieVideo::Open(const std::string& path, std::span<const uint8_t> sound, int64_t ticks) {
  Abandon();
  av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics are not this program's output
  state_ = std::make_unique<State>();
  State& s = *state_;
  std::string message = s.CreateTemporary(path);
  if (message.empty()) {
    const int status = avformat_alloc_output_context2(&s.format, nullptr, kContainer, s.save.temporary.c_str());
    if (status < 0 || s.format == nullptr) message = s.Failed(AvError("libavformat has no MP4 writer", status));
  }
  if (message.empty()) {
    s.packet = av_packet_alloc();
    if (s.packet == nullptr) message = s.Failed(shell::kNoMemory);
  }
  if (message.empty()) message = s.OpenVideoEncoder();
  codec_ = s.codec;
  ticks_added_ = 0;
  s.ticks = ticks;
  s.sound = sound;
  s.sound_limit = std::min<size_t>(sound.size(), static_cast<size_t>(ticks * kSoundSamplesPerSecond / kVideoFramesPerSecond));
  if (message.empty() && s.sound_limit > 0) message = s.OpenSoundEncoder();
  if (message.empty()) {
    const int status = avio_open(&s.format->pb, s.save.temporary.c_str(), AVIO_FLAG_WRITE);
    if (status < 0) {
      message = s.Failed(AvError(shell::kCannotCreateFile, status));
    } else {
      s.file_open = true;
      AVDictionary* options = nullptr;
      const int written = avformat_write_header(s.format, &options);
      av_dict_free(&options);
      if (written < 0) message = s.Failed(AvError(shell::kWriteError, written));
    }
  }
  if (!message.empty()) Abandon();
  return message;
}

std::string MovieVideo::AddTick(const ScreenPicture& picture) {
  if (!state_) return std::string(kNoVideoSupport);
  State& s = *state_;
  if (!s.have_last || picture.pixels != s.last.pixels || picture.colours != s.last.colours) {
    s.last = picture;
    s.have_last = true;
    ToRgb(picture, s.rgb);
    const int status = av_frame_make_writable(s.picture);
    if (status < 0) return s.Failed(AvError("video frame", status));
    const uint8_t* source[1] = {s.rgb.data()};
    const int stride[1] = {3 * kScreenWidth};
    sws_scale(s.scaler, source, stride, 0, kScreenHeight, s.picture->data, s.picture->linesize);
  }
  std::string message =
      s.WriteSoundUntil((s.ticks_added + 1) * kVideoSoundSamplesPerSecond / kVideoFramesPerSecond);
  if (!message.empty()) return message;
  s.picture->pts = s.ticks_added;
  message = s.Encode(s.video, s.video_stream, s.picture);
  if (!message.empty()) return message;
  ticks_added_ = ++s.ticks_added;
  return {};
}

std::string MovieVideo::Finish() {
  if (!state_) return std::string(kNoVideoSupport);
  State& s = *state_;
  std::string message = s.WriteSoundUntil(INT64_MAX);
  if (message.empty()) message = s.Encode(s.video, s.video_stream, nullptr);
  if (message.empty() && s.audio != nullptr) message = s.Encode(s.audio, s.audio_stream, nullptr);
  if (message.empty()) {
    const int status = av_write_trailer(s.format);
    if (status < 0) message = s.Failed(AvError(shell::kWriteError, status));
  }
  if (message.empty()) {
    s.file_open = false;
    if (avio_closep(&s.format->pb) < 0) message = s.Failed(shell::kWriteError);
  }
  // A stop request that came meanwhile: the program is ending, the video is not kept.
  if (message.empty() && shell::StopSignalSeen() != 0) message = std::string(shell::kCancelledMessage);
  if (message.empty()) {
    if (!file_system::MoveIntoPlace(s.save)) {
      message = s.Failed(shell::kCannotCreateFile);
    } else {
      shell::ForgetTemporaryFile(s.save.ticket);
      s.save.temporary.clear();
    }
  }
  Abandon();
  return message;
}

std::string ProbeVideo(const std::string& path, VideoProbe& probe, const std::vector<int64_t>& sample_frames) {
  probe = VideoProbe{};
  probe.samples.resize(sample_frames.size());
  av_log_set_level(AV_LOG_ERROR);
  SwsContext* to_rgb = nullptr;
  AVFormatContext* input = nullptr;
  int status = avformat_open_input(&input, path.c_str(), nullptr, nullptr);
  if (status < 0) return path + ": " + AvError("cannot open", status);
  std::string message;
  AVCodecContext* decoder = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  status = avformat_find_stream_info(input, nullptr);
  const AVCodec* codec = nullptr;
  const int video = status < 0 ? status : av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (video < 0 || codec == nullptr) message = path + ": no video stream";
  if (message.empty()) {
    const AVStream* stream = input->streams[video];
    probe.width = stream->codecpar->width;
    probe.height = stream->codecpar->height;
    probe.video_codec = codec->name;
    probe.frames_per_second = av_q2d(stream->avg_frame_rate);
    if (stream->duration != AV_NOPTS_VALUE) probe.video_seconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
      const AVStream* other = input->streams[i];
      if (other->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
      probe.has_sound = true;
      const AVCodecDescriptor* descriptor = avcodec_descriptor_get(other->codecpar->codec_id);
      probe.sound_codec = descriptor != nullptr ? descriptor->name : "";
      if (other->duration != AV_NOPTS_VALUE) probe.sound_seconds = static_cast<double>(other->duration) * av_q2d(other->time_base);
    }
    decoder = avcodec_alloc_context3(codec);
    if (decoder == nullptr || avcodec_parameters_to_context(decoder, stream->codecpar) < 0 ||
        avcodec_open2(decoder, codec, nullptr) < 0 || packet == nullptr || frame == nullptr) {
      message = path + ": cannot decode the video stream";
    }
  }
  // Every video frame decoded and counted, the delayed ones included.
  auto drain = [&]() {
    while (avcodec_receive_frame(decoder, frame) == 0) {
      for (size_t i = 0; i < sample_frames.size(); ++i) {
        if (sample_frames[i] != probe.video_frames) continue;
        to_rgb = sws_getCachedContext(to_rgb, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                                      frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
        if (to_rgb == nullptr) continue;
        std::vector<uint8_t>& rgb = probe.samples[i];
        rgb.resize(static_cast<size_t>(frame->width) * static_cast<size_t>(frame->height) * 3);
        uint8_t* planes[1] = {rgb.data()};
        const int strides[1] = {3 * frame->width};
        sws_scale(to_rgb, frame->data, frame->linesize, 0, frame->height, planes, strides);
      }
      ++probe.video_frames;
      av_frame_unref(frame);
    }
  };
  while (message.empty() && av_read_frame(input, packet) >= 0) {
    if (packet->stream_index == video && avcodec_send_packet(decoder, packet) >= 0) drain();
    av_packet_unref(packet);
  }
  if (message.empty()) {
    avcodec_send_packet(decoder, nullptr);
    drain();
  }
  sws_freeContext(to_rgb);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  avformat_close_input(&input);
  return message;
}

}  // namespace reelplay
