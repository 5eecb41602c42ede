/*
 * Encodes RGB pictures and sound with FFmpeg and muxes the packets into one file. Calls follow an
 * order: Create makes the muxer, AddVideo and AddSound open encoders and add streams, Begin writes
 * the header, packets follow, then Finish writes the trailer and Close closes the file. Pictures
 * pass through the scaler into one reused frame; sound comes from a function, or from 8-bit
 * samples resampled through a FIFO. Both paths end in State::Encode, which hands the packets to
 * the interleaving writer.
 */
#include "media/output.h"

#include <algorithm>
#include <cmath>
#include <map>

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

#include "media/library_code.h"

namespace media {
namespace {

// Encoders such as PCM report a frame size of 0 and take any count, so WriteSound picks this one:
// 2000 samples go out as 1024 and 976.
constexpr int kSoundFrameWithoutSize = 1024;  // samples a frame where the encoder sets none
constexpr int kSoundChunk = 4096;             // input samples converted at a time

// One sound track: its encoder and, where it takes 8-bit mono samples, their
// resampling through a FIFO of the encoder's samples.
struct SoundTrack {
  AVCodecContext* encoder = nullptr;
  // Belongs to the format context, which frees it; the destructor here must not.
  AVStream* stream = nullptr;
  SwrContext* resampler = nullptr;
  AVAudioFifo* fifo = nullptr;
  AVFrame* frame = nullptr;
  uint8_t** converted = nullptr;  // resampler output, converted_capacity samples
  int converted_capacity = 0;
  // A view of the caller's bytes, not a copy: they must stay alive until the last
  // WriteSamplesUntil for this track.
  std::span<const uint8_t> samples;
  size_t samples_used = 0;
  // Set once the resampler has no input left and yields nothing more; FillFifo then stops even if
  // the FIFO holds less than wanted.
  bool flushed = false;
  // Start of the next frame, counted in samples at the encoder's rate, as the encoder's time base
  // is one sample.
  int64_t pts = 0;

  void FreeConverted() {
    // The samples lie in one block whose address is converted[0], apart from the array of
    // pointers. The block must go first, since freeing the array loses its address. av_freep
    // leaves null behind, so a second call does no harm.
    if (converted != nullptr) av_freep(&converted[0]);
    av_freep(&converted);
    converted_capacity = 0;
  }

  // Each of these calls accepts null, so a track left half built by a failed AddSound or
  // UseMonoSamples can be destroyed too.
  ~SoundTrack() {
    FreeConverted();
    av_audio_fifo_free(fifo);
    av_frame_free(&frame);
    swr_free(&resampler);
    avcodec_free_context(&encoder);
  }
};

}  // namespace

struct Output::State {
  AVFormatContext* format = nullptr;
  // Tells the destructor whether the file still has to be closed: set by Begin, cleared by Close.
  bool file_open = false;
  std::string path;
  // One packet serves all encoders in turn, as Encode empties it into the writer before the next
  // is received.
  AVPacket* packet = nullptr;
  AVCodecContext* video = nullptr;
  AVStream* video_stream = nullptr;
  SwsContext* scaler = nullptr;
  AVFrame* picture = nullptr;
  int source_width = 0, source_height = 0;
  // Encoders may leave a packet's duration at 0 and may give packets out later or in another order
  // than the pictures went in, so Encode looks the duration up by pts.
  std::map<int64_t, int64_t> durations;  // of the pictures, by time
  std::vector<std::unique_ptr<SoundTrack>> sound;

  ~State() {
    sws_freeContext(scaler);
    av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    sound.clear();
    if (format != nullptr) {
      // avformat_free_context does not close the file, so that comes first, while format->pb can
      // still be reached. No trailer is written here: an output dropped before Finish leaves an
      // incomplete file.
      if (file_open) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Some containers, MP4 for one, keep the codec's headers in their own header instead of in the
  // stream. The encoder must be told before it is opened.
  bool GlobalHeader() const { return (format->oformat->flags & AVFMT_GLOBALHEADER) != 0; }

  // Sends a frame (null: the end) to an encoder and writes what comes out.
  Outcome Encode(AVCodecContext* encoder, AVStream* stream, AVFrame* frame) {
    int status = avcodec_send_frame(encoder, frame);
    if (status < 0) return FailedWith(Failure::kEncodingFailed, status);
    // The encoder is drained after every frame, which leaves it ready for the next
    // avcodec_send_frame. One frame may yield no packet or several. EAGAIN means it wants more
    // input, EOF that it has been flushed; both are normal ends.
    for (;;) {
      status = avcodec_receive_packet(encoder, packet);
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return Fine();
      if (status < 0) return FailedWith(Failure::kEncodingFailed, status);
      if (encoder == video && packet->duration == 0) {
        const auto found = durations.find(packet->pts);
        if (found != durations.end()) packet->duration = found->second;
      }
      // The muxer may have replaced the stream's time base when the header was written, so the
      // times are converted here. With an encoder at 1/8000 and a stream at 1/1000, pts 1024
      // becomes 128.
      av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // The writer takes over the packet's data and leaves the packet blank, ready for the next
      // round. It may hold packets back to order the streams by time.
      status = av_interleaved_write_frame(format, packet);
      if (status < 0) return FailedWith(Failure::kWritingFailed, status);
    }
  }

  // Converts 8-bit samples into the track's FIFO until it holds `wanted`
  // or the samples are used up.
  Outcome FillFifo(SoundTrack& track, int wanted) {
    while (av_audio_fifo_size(track.fifo) < wanted && !track.flushed) {
      // Becomes 0 once the samples are used up, which selects the draining branch below.
      // samples_used cannot pass the size, so the subtraction does not wrap.
      const int in_count = static_cast<int>(std::min<size_t>(kSoundChunk, track.samples.size() - track.samples_used));
      // An upper bound that counts the samples the resampler still holds from earlier input, so
      // the conversion below has room for all of them.
      const int room = swr_get_out_samples(track.resampler, in_count);
      if (room > track.converted_capacity) {
        track.FreeConverted();
        // The buffer has one channel, as does the FIFO made by UseMonoSamples, so this path needs
        // a track added with one channel.
        if (av_samples_alloc_array_and_samples(&track.converted, nullptr, 1, room, track.encoder->sample_fmt, 0) < 0) {
          return Failed(Failure::kNoMemory);
        }
        track.converted_capacity = room;
      }
      int got = 0;
      if (in_count > 0) {
        const uint8_t* in[1] = {track.samples.data() + track.samples_used};
        got = swr_convert(track.resampler, track.converted, track.converted_capacity, in, in_count);
        track.samples_used += static_cast<size_t>(in_count);
      } else {
        // A null input asks for the samples held back by the resampling filter. That may take
        // several rounds, so flushed waits for an empty one.
        got = swr_convert(track.resampler, track.converted, track.converted_capacity, nullptr, 0);
        if (got == 0) track.flushed = true;
      }
      if (got < 0) return FailedWith(Failure::kSoundNotConverted, got);
      // The FIFO grows by itself when full, so a short write is taken as a lack of memory.
      if (got > 0 && av_audio_fifo_write(track.fifo, reinterpret_cast<void**>(track.converted), got) < got) {
        return Failed(Failure::kNoMemory);
      }
    }
    return Fine();
  }
};

// Looks the encoder up without opening it; it may still refuse its settings in AddVideo or
// AddSound.
bool HasEncoder(const std::string& name) { return avcodec_find_encoder_by_name(name.c_str()) != nullptr; }

Output::Output() : state_(std::make_unique<State>()) {}
// Defined here because destroying the unique_ptr needs the complete State.
Output::~Output() = default;

Outcome Output::Create(const std::string& path, const std::string& container) {
  State& file = *state_;
  file.path = path;
  // Without a container name, FFmpeg guesses the format from the extension of the path. The file
  // itself is not created until Begin.
  const int status =
      avformat_alloc_output_context2(&file.format, nullptr, container.empty() ? nullptr : container.c_str(), path.c_str());
  if (status < 0 || file.format == nullptr) return FailedWith(Failure::kNoContainer, status);
  file.packet = av_packet_alloc();
  if (file.packet == nullptr) return Failed(Failure::kNoMemory);
  return Fine();
}

// Tells which of the encoders asked for was taken; empty before AddVideo has chosen one.
std::string Output::video_encoder() const { return state_->video != nullptr ? state_->video->codec->name : ""; }

Outcome Output::AddVideo(const VideoSettings& settings) {
  State& file = *state_;
  const AVCodec* codec = nullptr;
  // The names are in order of preference and the first one present wins. If that encoder then
  // fails to open, the later names are not tried.
  for (const std::string& name : settings.encoders) {
    codec = avcodec_find_encoder_by_name(name.c_str());
    if (codec != nullptr) break;
  }
  if (codec == nullptr) return Failed(Failure::kNoEncoder, settings.encoders.empty() ? "" : settings.encoders.back());
  file.video = avcodec_alloc_context3(codec);
  if (file.video == nullptr) return Failed(Failure::kNoMemory);
  AVCodecContext* video = file.video;
  video->width = settings.width;
  video->height = settings.height;
  // The frame and the scaler below are set to the same format; the three must change together.
  video->pix_fmt = AV_PIX_FMT_YUV420P;
  // The pts and duration given to EncodePicture count these ticks: at a clock rate of 1000, a pts
  // of 40 is 40 milliseconds.
  video->time_base = AVRational{1, settings.clock_rate};
  // Here and below, a setting of zero leaves the encoder's own default in place.
  if (settings.frame_rate > 0) video->framerate = AVRational{settings.frame_rate, 1};
  if (settings.key_frame_interval > 0) video->gop_size = settings.key_frame_interval;
  if (settings.b_frames > 0) video->max_b_frames = settings.b_frames;
  if (settings.pixel_width > 0 && settings.pixel_height > 0) {
    video->sample_aspect_ratio = AVRational{settings.pixel_width, settings.pixel_height};
  }
  if (settings.colours_stated) {
    // libswscale turns RGB into BT.601 limited-range YUV: say so in the file.
    video->color_range = AVCOL_RANGE_MPEG;
    video->colorspace = AVCOL_SPC_SMPTE170M;
    // Primaries and curve are those of sRGB: turning RGB into YUV changes the matrix and the range
    // but not these.
    video->color_primaries = AVCOL_PRI_BT709;
    video->color_trc = AVCOL_TRC_IEC61966_2_1;
  }
  // Motion JPEG takes these planes as full-range ones only.
  if (codec->id == AV_CODEC_ID_MJPEG) video->color_range = AVCOL_RANGE_JPEG;
  if (file.GlobalHeader()) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (codec->id == AV_CODEC_ID_H264) {
    // The results are not checked: an H.264 encoder without an option of this name keeps its own
    // default and is still opened.
    if (!settings.h264_preset.empty()) av_opt_set(video->priv_data, "preset", settings.h264_preset.c_str(), 0);
    if (!settings.h264_quality.empty()) av_opt_set(video->priv_data, "crf", settings.h264_quality.c_str(), 0);
  } else if (codec->id == AV_CODEC_ID_MPEG4 && settings.mpeg4_quantiser > 0) {
    video->flags |= AV_CODEC_FLAG_QSCALE;
    // With the QSCALE flag, the encoder holds a fixed quantiser, which FFmpeg expects in lambda
    // units of 118 each: a quantiser of 5 becomes 590.
    video->global_quality = FF_QP2LAMBDA * settings.mpeg4_quantiser;
  }
  int status = avcodec_open2(video, codec, nullptr);
  if (status < 0) return FailedWith(Failure::kEncoderNotOpened, status, codec->name);
  file.video_stream = avformat_new_stream(file.format, nullptr);
  if (file.video_stream == nullptr) return Failed(Failure::kNoMemory);
  // Copied after opening, since it is opening that fills in the codec's headers which the
  // container has to store.
  status = avcodec_parameters_from_context(file.video_stream->codecpar, video);
  if (status < 0) return FailedWith(Failure::kStreamNotAdded, status);
  // A wish rather than a setting: the muxer may choose another time base in Begin.
  file.video_stream->time_base = video->time_base;
  if (settings.frame_rate > 0) file.video_stream->avg_frame_rate = video->framerate;
  if (settings.pixel_width > 0 && settings.pixel_height > 0) file.video_stream->sample_aspect_ratio = video->sample_aspect_ratio;

  file.picture = av_frame_alloc();
  if (file.picture == nullptr) return Failed(Failure::kNoMemory);
  file.picture->format = AV_PIX_FMT_YUV420P;
  file.picture->width = settings.width;
  file.picture->height = settings.height;
  if (settings.colours_stated) {
    file.picture->color_range = video->color_range;
    file.picture->colorspace = video->colorspace;
  }
  if (av_frame_get_buffer(file.picture, 0) < 0) return Failed(Failure::kNoMemory);
  // Nearest pixel: every source pixel becomes a block, its colour kept whole.
  file.source_width = settings.source_width;
  // SetPicture receives a bare pointer and works out the row length and row count from these two.
  file.source_height = settings.source_height;
  file.scaler = sws_getContext(settings.source_width, settings.source_height, AV_PIX_FMT_RGB24, settings.width,
                            settings.height, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
  if (file.scaler == nullptr) return Failed(Failure::kNotConvertible);
  return Fine();
}

Outcome Output::AddSound(const SoundSettings& settings) {
  State& file = *state_;
  const AVCodec* codec = avcodec_find_encoder_by_name(settings.encoder.c_str());
  if (codec == nullptr) return Failed(Failure::kNoEncoder, settings.encoder);
  // A track's number in the later calls is its place in this list, in the order of the AddSound
  // calls. A track that fails from here on stays in the list and keeps its number.
  file.sound.push_back(std::make_unique<SoundTrack>());
  SoundTrack& track = *file.sound.back();
  track.encoder = avcodec_alloc_context3(codec);
  if (track.encoder == nullptr) return Failed(Failure::kNoMemory);
  AVCodecContext* encoder = track.encoder;
  // Takes the first format the encoder lists. WriteSound fills 16-bit and float samples,
  // interleaved or planar; another format ends there in kSampleFormat.
  encoder->sample_fmt = codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  encoder->sample_rate = settings.rate;
  av_channel_layout_default(&encoder->ch_layout, settings.channels);
  if (settings.bit_rate > 0) encoder->bit_rate = settings.bit_rate;
  // One tick is one sample, so a frame's pts is simply the number of samples before it.
  encoder->time_base = AVRational{1, settings.rate};
  if (file.GlobalHeader()) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int status = avcodec_open2(encoder, codec, nullptr);
  if (status < 0) return FailedWith(Failure::kEncoderNotOpened, status, settings.encoder);
  track.stream = avformat_new_stream(file.format, nullptr);
  if (track.stream == nullptr) return Failed(Failure::kNoMemory);
  status = avcodec_parameters_from_context(track.stream->codecpar, encoder);
  if (status < 0) return FailedWith(Failure::kStreamNotAdded, status);
  track.stream->time_base = encoder->time_base;
  track.stream->disposition = settings.marked_default ? AV_DISPOSITION_DEFAULT : 0;
  if (!settings.language.empty()) av_dict_set(&track.stream->metadata, "language", settings.language.c_str(), 0);
  if (!settings.title.empty()) av_dict_set(&track.stream->metadata, "title", settings.title.c_str(), 0);
  return Fine();
}

// All streams must have been added by now, because the header describes them.
Outcome Output::Begin() {
  State& file = *state_;
  int status = avio_open(&file.format->pb, file.path.c_str(), AVIO_FLAG_WRITE);
  if (status < 0) return FailedWith(Failure::kFileNotCreated, status);
  // Set before the header is written, so that the destructor closes the file even if the header
  // fails.
  file.file_open = true;
  status = avformat_write_header(file.format, nullptr);
  if (status < 0) return FailedWith(Failure::kHeaderNotWritten, status);
  return Fine();
}

// Expects packed rows of three bytes a pixel without padding: 32 pixels make a row of 96 bytes.
// The pixels are converted at once, so the caller may reuse the buffer after the call.
Outcome Output::SetPicture(const uint8_t* rgb) {
  State& file = *state_;
  // The encoder may still hold the last picture's buffer, for B-frames for example. This gives the
  // frame a buffer of its own in that case; otherwise the new pixels would change a picture not
  // yet encoded.
  const int status = av_frame_make_writable(file.picture);
  if (status < 0) return FailedWith(Failure::kFrameNotWritable, status);
  const uint8_t* source[1] = {rgb};
  const int stride[1] = {3 * file.source_width};
  sws_scale(file.scaler, source, stride, 0, file.source_height, file.picture->data, file.picture->linesize);
  return Fine();
}

Outcome Output::EncodePicture(int64_t pts, int64_t duration) {
  State& file = *state_;
  // The pixels stay in the frame, so a second call with a later pts repeats the same picture.
  file.picture->pts = pts;
  // Recorded before encoding, because the packet may already come out during this very call.
  if (duration > 0) file.durations[pts] = duration;
  return file.Encode(file.video, file.video_stream, file.picture);
}

// The null frame makes the encoder give up the pictures it has delayed. It accepts no more after
// that.
Outcome Output::EndVideo() { return state_->Encode(state_->video, state_->video_stream, nullptr); }

// Calls value once for each sample from 0 to count - 1 and gives the result to every channel. It
// also ends the track, so it can be used once per track.
Outcome Output::WriteSound(int track_number, int64_t count, const std::function<double(int64_t)>& value) {
  State& file = *state_;
  SoundTrack& track = *file.sound[static_cast<size_t>(track_number)];
  AVCodecContext* encoder = track.encoder;
  const int chunk = encoder->frame_size > 0 ? encoder->frame_size : kSoundFrameWithoutSize;
  const int channels = encoder->ch_layout.nb_channels;
  // Other encoders need every frame full. With 2500 samples and a frame size of 1152, the third
  // piece has 196: it goes out as a frame of 196 where that is allowed, or as 1152 with 956
  // samples of silence.
  const bool small_last = (encoder->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) || encoder->frame_size == 0;
  const bool planar = av_sample_fmt_is_planar(encoder->sample_fmt) != 0;
  for (int64_t at = 0; at < count; at += chunk) {
    const int samples = static_cast<int>(std::min<int64_t>(chunk, count - at));
    // Each piece gets a new frame, as the encoder may still be using the old one's data; freeing
    // drops this side's reference alone.
    av_frame_free(&track.frame);
    track.frame = av_frame_alloc();
    AVFrame* frame = track.frame;
    if (frame == nullptr) return Failed(Failure::kNoMemory);
    frame->format = encoder->sample_fmt;
    frame->sample_rate = encoder->sample_rate;
    frame->nb_samples = small_last ? samples : chunk;
    if (av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout) < 0 || av_frame_get_buffer(frame, 0) < 0) {
      return Failed(Failure::kNoMemory);
    }
    // The loop below writes just the real samples, so what is left of a full-sized last frame
    // stays silent.
    av_samples_set_silence(frame->data, 0, frame->nb_samples, channels, encoder->sample_fmt);
    for (int i = 0; i < samples; ++i) {
      const double level = value(at + i);
      for (int c = 0; c < channels; ++c) {
        // Sample 5 of the second of two channels is at index 11 of plane 0 when interleaved, and
        // at index 5 of plane 1 when planar.
        const int index = planar ? i : i * channels + c;
        uint8_t* plane = frame->data[planar ? c : 0];
        switch (encoder->sample_fmt) {
          case AV_SAMPLE_FMT_S16:
          case AV_SAMPLE_FMT_S16P:
            // Levels must lie between -1 and 1, as nothing is clipped here: 0.5 becomes 16384 and
            // -1 becomes -32767.
            reinterpret_cast<int16_t*>(plane)[index] = static_cast<int16_t>(std::lround(level * 32767));
            break;
          case AV_SAMPLE_FMT_FLT:
          case AV_SAMPLE_FMT_FLTP:
            reinterpret_cast<float*>(plane)[index] = static_cast<float>(level);
            break;
          default:
            return Failed(Failure::kSampleFormat);
        }
      }
    }
    frame->pts = at;
    Outcome outcome = file.Encode(encoder, track.stream, frame);
    if (!outcome.ok()) return outcome;
  }
  return EndSound(track_number);
}

// Prepares the resampler, the FIFO and the frame but encodes nothing yet; WriteSamplesUntil does
// that. Call it once per track, after AddSound.
Outcome Output::UseMonoSamples(int track_number, std::span<const uint8_t> samples, int rate) {
  State& file = *state_;
  SoundTrack& track = *file.sound[static_cast<size_t>(track_number)];
  AVCodecContext* encoder = track.encoder;
  track.samples = samples;
  AVChannelLayout mono;
  av_channel_layout_default(&mono, 1);
  const int status = swr_alloc_set_opts2(&track.resampler, &encoder->ch_layout, encoder->sample_fmt,
                                         encoder->sample_rate, &mono, AV_SAMPLE_FMT_U8, rate, 0, nullptr);
  av_channel_layout_uninit(&mono);
  if (status < 0 || swr_init(track.resampler) < 0) return Failed(Failure::kNotConvertible);
  // This is just the starting size, as the FIFO grows when more is written.
  track.fifo = av_audio_fifo_alloc(encoder->sample_fmt, 1, encoder->frame_size > 0 ? encoder->frame_size : kSoundChunk);
  track.frame = av_frame_alloc();
  if (track.fifo == nullptr || track.frame == nullptr) return Failed(Failure::kNoMemory);
  track.frame->format = encoder->sample_fmt;
  track.frame->sample_rate = encoder->sample_rate;
  // The buffer is made for a whole encoder frame, the most WriteSamplesUntil ever puts into it.
  track.frame->nb_samples = encoder->frame_size;
  if (av_channel_layout_copy(&track.frame->ch_layout, &encoder->ch_layout) < 0 ||
      av_frame_get_buffer(track.frame, 0) < 0) {
    return Failed(Failure::kNoMemory);
  }
  return Fine();
}

// Writes whole frames until the track reaches end, in samples at the encoder's rate, so a caller
// can alternate sound with pictures. It may overshoot: with a frame size of 1152 and an end of
// 2000, it stops at 2304, and a next call with an end up to 2304 writes nothing. The encoder is
// not flushed; EndSound does that.
Outcome Output::WriteSamplesUntil(int track_number, int64_t end) {
  State& file = *state_;
  SoundTrack& track = *file.sound[static_cast<size_t>(track_number)];
  AVCodecContext* encoder = track.encoder;
  const int frame_size = encoder->frame_size;
  while (track.pts < end) {
    Outcome outcome = file.FillFifo(track, frame_size);
    if (!outcome.ok()) return outcome;
    const int available = av_audio_fifo_size(track.fifo);
    // Nothing is left even after draining the resampler: a track shorter than end is no failure.
    if (available == 0) return Fine();
    const int count = std::min(available, frame_size);
    // The encoder may still refer to the samples sent last, so they must not be overwritten in
    // place.
    const int status = av_frame_make_writable(track.frame);
    if (status < 0) return FailedWith(Failure::kFrameNotWritable, status);
    track.frame->nb_samples = frame_size;
    if (av_audio_fifo_read(track.fifo, reinterpret_cast<void**>(track.frame->data), count) < count) {
      return Failed(Failure::kSamplesLost);
    }
    // Happens only at the end of the track, since FillFifo returns less than a frame only once the
    // resampler is drained.
    if (count < frame_size) {
      if (encoder->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) {
        track.frame->nb_samples = count;
      } else {
        av_samples_set_silence(track.frame->data, count, frame_size - count, 1, encoder->sample_fmt);
      }
    }
    track.frame->pts = track.pts;
    // Counts what was sent, with any silence added, so the next frame starts exactly where this
    // one ends.
    track.pts += track.frame->nb_samples;
    outcome = file.Encode(encoder, track.stream, track.frame);
    if (!outcome.ok()) return outcome;
  }
  return Fine();
}

// Call it after the last WriteSamplesUntil, or the samples the encoder has delayed are missing
// from the file. WriteSound calls it itself.
Outcome Output::EndSound(int track_number) {
  SoundTrack& track = *state_->sound[static_cast<size_t>(track_number)];
  return state_->Encode(track.encoder, track.stream, nullptr);
}

// Also writes out the packets still queued for interleaving, so every encoder must have been
// flushed by EndVideo or EndSound before.
Outcome Output::Finish() {
  const int status = av_write_trailer(state_->format);
  if (status < 0) return FailedWith(Failure::kTrailerNotWritten, status);
  return Fine();
}

Outcome Output::Close() {
  State& file = *state_;
  // Cleared first, so that the destructor does not close again, whatever the result.
  file.file_open = false;
  // Closing writes out the last buffered bytes, so a full disk may show up only here. The
  // destructor would close the file as well, but without reporting a failure.
  if (avio_closep(&file.format->pb) < 0) return Failed(Failure::kFileNotClosed);
  return Fine();
}

}  // namespace media
