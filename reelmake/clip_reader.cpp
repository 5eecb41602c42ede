#include "reelmake/clip_reader.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "reelmake/clip_time.h"
#include "reelmake/ordered_pipeline.h"
#include "shell/command_line_text.h"
#include "shell/file_system.h"
#include "shell/processors.h"
#include "shell/progress.h"
#include "shell/whole_file.h"

namespace reelmake {
namespace {

constexpr int kBmpHeaderBytes = 54;
constexpr int kBmpInfoBytes = 40;
constexpr int kBytesPerPixel = 3;
constexpr int kPixelsPerMetre = 2835;  // 72 dots an inch
constexpr int kSoundChunk = 4096;      // output samples converted at a time
constexpr int kMostSoundRate = 768000;  // samples a second: the highest rate of recorded sound
constexpr AVRational kMicroseconds = {1, static_cast<int>(kMicrosecondsPerSecond)};
// The largest frame read: as many pixels as 8K UHD. A damaged header can
// claim a frame of gigabytes in a file of a few bytes, and the libraries
// would allocate and clear it each time the file is probed or decoded.
constexpr int kMostFrameWidth = 7680, kMostFrameHeight = 4320;
constexpr int64_t kMostFramePixels = int64_t{kMostFrameWidth} * kMostFrameHeight;

std::string AvText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The messages speak the user's language; FFmpeg's own reasons (in
// parentheses) stay as the libraries give them.
shell::MessageLanguage Language() { return shell::CommandLineLanguage(); }

// The streams as the messages name them.
constexpr const char* kVideoKind = "映像";
constexpr const char* kSoundKind = "音声";
std::string KindText(const char* kind) { return shell::TextIn(Language(), kind); }

std::string NoMemoryForReading(const std::string& path) {
  return shell::TextIn(Language(), "%s: 読み込むためのメモリがありません", {path});
}

std::string SoundNotConverted(const std::string& path, const std::string& why) {
  return shell::TextIn(Language(), "%s: 音声を変換できません（%s）", {path, why});
}

// Looks at the video as the other programs look at an input (the shell's
// reader): a missing file, a link that loops, a name too long, a folder that
// may not be entered, a folder or a special file is named with the reason
// before the libraries are given the path. The libraries open the exact name,
// so a name found only in another letter case counts as missing here.
std::string CheckVideoFile(const std::string& path) {
  std::error_code error;
  const bool exact = std::filesystem::exists(std::filesystem::symlink_status(std::filesystem::path(path), error));
  shell::file_system::InputFile file;
  int64_t size = 0;
  std::string reason;
  std::string message = shell::file_system::OpenForReading(path, file, size, &reason);
  if (message.empty()) {
    shell::file_system::Close(file);
    if (!exact && !error) {
      message = std::string(shell::kFileNotFound);
      reason = "no such file";
    }
  }
  if (!message.empty()) return path + ": " + message + (reason.empty() ? "" : " (" + reason + ")");
  if (size == 0) return shell::TextIn(Language(), "%s: ファイルが空です", {path});
  return {};
}

// An open input file with the decoder of one of its streams.
struct ClipInput {
  AVFormatContext* format = nullptr;
  AVCodecContext* decoder = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;

  ~ClipInput() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
  }

  const AVStream* Stream() const { return format->streams[stream]; }

  // Opens the file and reads its stream information.
  std::string Open(const std::string& path) {
    std::string problem = CheckVideoFile(path);
    if (!problem.empty()) return problem;
    av_log_set_level(AV_LOG_QUIET);  // the libraries' own complaints are not this program's output
    int status = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
    if (status < 0) return shell::TextIn(Language(), "%s: 動画ファイルではないか、壊れています（%s）", {path, AvText(status)});
    // The decoders that find the streams' facts refuse larger frames too.
    std::vector<AVDictionary*> limits(format->nb_streams, nullptr);
    for (AVDictionary*& limit : limits) av_dict_set_int(&limit, "max_pixels", kMostFramePixels, 0);
    status = avformat_find_stream_info(format, limits.data());
    for (AVDictionary*& limit : limits) av_dict_free(&limit);
    if (status < 0) return shell::TextIn(Language(), "%s: 壊れていて、ストリームを読めません（%s）", {path, AvText(status)});
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (packet == nullptr || frame == nullptr) return NoMemoryForReading(path);
    return {};
  }

  // Opens the decoder of stream `index`.
  std::string OpenDecoder(const std::string& path, int index, const char* kind) {
    stream = index;
    const AVCodecParameters* parameters = format->streams[index]->codecpar;
    if (parameters->codec_id == AV_CODEC_ID_NONE) {
      return shell::TextIn(Language(), "%s: 壊れていて、%sのストリームを読めません", {path, KindText(kind)});
    }
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(parameters->codec_id);
    const std::string name = descriptor != nullptr ? descriptor->name : "unknown";
    if (codec == nullptr) return shell::TextIn(Language(), "%s: %sのデコーダがありません（%s）", {path, KindText(kind), name});
    decoder = avcodec_alloc_context3(codec);
    if (decoder == nullptr || avcodec_parameters_to_context(decoder, parameters) < 0) {
      return shell::TextIn(Language(), "%s: %sのデコーダのためのメモリがありません", {path, KindText(kind)});
    }
    // Threads over the slices of a frame only: frame threads in these
    // versions of libavcodec can abort the program on a damaged stream.
    decoder->thread_count = 0;
    decoder->thread_type = FF_THREAD_SLICE;
    decoder->pkt_timebase = format->streams[index]->time_base;
    // A damaged stream is an error, not a picture patched over.
    decoder->err_recognition |= AV_EF_EXPLODE;
    decoder->max_pixels = kMostFramePixels;
    const int status = avcodec_open2(decoder, codec, nullptr);
    if (status < 0) {
      return shell::TextIn(Language(), "%s: %sをデコードできません（%s: %s）", {path, KindText(kind), name, AvText(status)});
    }
    return {};
  }

  // The first stream of a kind, -1 when there is none.
  int FirstStream(AVMediaType type) const {
    for (unsigned i = 0; i < format->nb_streams; ++i) {
      const AVStream* candidate = format->streams[i];
      if (candidate->codecpar->codec_type != type) continue;
      if (candidate->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;  // a cover picture, not video
      return static_cast<int>(i);
    }
    return -1;
  }

  // Whether the file was opened as a picture: by one of the image readers
  // (image2 for a named picture, the *_pipe ones that know a picture by its
  // content).
  bool IsStill() const {
    const std::string_view reader = format->iformat->name;
    return reader == "image2" || reader == "image2pipe" || reader.ends_with("_pipe");
  }

  // The sound tracks in file order.
  std::vector<SoundTrack> SoundTracks() const {
    std::vector<SoundTrack> tracks;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
      const AVStream* candidate = format->streams[i];
      if (candidate->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
      SoundTrack track;
      track.stream = static_cast<int>(i);
      const AVCodecDescriptor* descriptor = avcodec_descriptor_get(candidate->codecpar->codec_id);
      track.codec = descriptor != nullptr ? descriptor->name : "unknown";
      track.channels = std::max(0, candidate->codecpar->ch_layout.nb_channels);
      const AVDictionaryEntry* language = av_dict_get(candidate->metadata, "language", nullptr, 0);
      if (language != nullptr && std::string_view(language->value) != "und") track.language = language->value;
      const AVDictionaryEntry* title = av_dict_get(candidate->metadata, "title", nullptr, 0);
      if (title != nullptr) track.title = title->value;
      tracks.push_back(std::move(track));
    }
    return tracks;
  }

  // The number of the track the file marks as its default, as libavformat
  // chooses it (the default disposition first, then the one with the most
  // to it); the first track where it chooses none; 0 without tracks.
  int DefaultSoundTrack(const std::vector<SoundTrack>& tracks) const {
    if (tracks.empty()) return 0;
    const int best = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, FirstStream(AVMEDIA_TYPE_VIDEO), nullptr, 0);
    for (size_t k = 0; k < tracks.size(); ++k) {
      if (tracks[k].stream == best) return static_cast<int>(k) + 1;
    }
    return 1;
  }

  // Moves to a little before clip time `at` (microseconds); stays at the
  // start when the file cannot seek.
  void SeekBefore(int64_t at) {
    if (at <= 0) return;
    if (avformat_seek_file(format, -1, INT64_MIN, at, at, 0) >= 0) avcodec_flush_buffers(decoder);
  }

  // A frame's presentation time in microseconds, or AV_NOPTS_VALUE.
  int64_t FrameTime(const AVFrame* decoded) const {
    const int64_t stamp = decoded->best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE) return AV_NOPTS_VALUE;
    return av_rescale_q(stamp, Stream()->time_base, kMicroseconds);
  }
  int64_t PacketTime(const AVPacket* read) const {
    const int64_t stamp = read->pts != AV_NOPTS_VALUE ? read->pts : read->dts;
    if (stamp == AV_NOPTS_VALUE) return 0;
    return av_rescale_q(stamp, Stream()->time_base, kMicroseconds);
  }

  // Reads packets of the stream and decodes them, calling take for every
  // decoded frame (a non-empty text stops with it), and flushes the decoder
  // at the end. `kind` names the stream in messages. take returning "\1"
  // ends the reading early without a message.
  std::string Decode(const std::string& path, const char* kind, const std::function<std::string(AVFrame*)>& take) {
    int64_t last_time = 0;
    auto drain = [&]() -> std::string {
      for (;;) {
        const int status = avcodec_receive_frame(decoder, frame);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return {};
        if (status < 0) return Damaged(path, kind, last_time, status);
        if (frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT)) {
          return Damaged(path, kind, last_time, AVERROR_INVALIDDATA);
        }
        std::string message = take(frame);
        av_frame_unref(frame);
        if (!message.empty()) return message;
      }
    };
    for (;;) {
      const int read = av_read_frame(format, packet);
      if (read == AVERROR_EOF) break;
      if (read < 0) return Damaged(path, kind, last_time, read);
      if (packet->stream_index == stream && (packet->flags & AV_PKT_FLAG_CORRUPT)) {
        av_packet_unref(packet);
        return Damaged(path, kind, last_time, AVERROR_INVALIDDATA);
      }
      if (packet->stream_index == stream) {
        last_time = PacketTime(packet);
        const int sent = avcodec_send_packet(decoder, packet);
        av_packet_unref(packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) return Damaged(path, kind, last_time, sent);
        std::string message = drain();
        if (!message.empty()) return message;
      } else {
        av_packet_unref(packet);
      }
    }
    avcodec_send_packet(decoder, nullptr);
    return drain();
  }

  std::string Damaged(const std::string& path, const char* kind, int64_t time, int status) const {
    const int64_t start = format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;
    return shell::TextIn(Language(), "%s: %sが %s 付近で壊れています（%s）",
                         {path, KindText(kind), ClipTimeText(time - start), AvText(status)});
  }
};

constexpr const char* kEndEarly = "\1";
// The pictures' pipeline ends (its message is another's): decode no more.
constexpr const char* kPipelineEnding = "\2";

// Track `track` (0: the default) of `tracks`; see ChooseSoundTrack.
std::string ChooseTrack(const std::string& path, int tracks, int default_track, int track, int& chosen) {
  chosen = 0;
  if (track <= 0) {
    chosen = default_track;
    return {};
  }
  if (track > tracks) {
    const std::string count = std::to_string(tracks);
    const std::string has = tracks == 0   ? shell::TextIn(Language(), "音声がありません")
                            : tracks == 1 ? shell::TextIn(Language(), "音声トラックは1本です（--audio 1）")
                                          : shell::TextIn(Language(), "音声トラックは %s 本です（--audio 1〜%s）", {count, count});
    return shell::TextIn(Language(), "%s: 音声トラック %s がありません: %s", {path, std::to_string(track), has});
  }
  chosen = track;
  return {};
}

// A frame size the file states beyond the largest read, or "".
std::string FrameSizeProblem(const std::string& path, const AVCodecParameters* parameters) {
  if (int64_t{parameters->width} * parameters->height <= kMostFramePixels) return {};
  return shell::TextIn(Language(), "%s: 画の大きさが %s x %s ピクセルで、読める %s x %s（またはその画素数）を超えています",
                       {path, std::to_string(parameters->width), std::to_string(parameters->height),
                        std::to_string(kMostFrameWidth), std::to_string(kMostFrameHeight)});
}

// How long a decoded frame lasts, in its stream's time base (0: not said).
int64_t FrameDuration(const AVFrame* frame) {
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 30, 100)
  return frame->duration;
#else
  return frame->pkt_duration;
#endif
}

// The bytes of a 24-bit bottom-up BMP file of width × height, pixels unset.
std::vector<uint8_t> BlankBmp(int width, int height) {
  const int row = kBytesPerPixel * width;  // width is a multiple of 4: no padding
  std::vector<uint8_t> bmp(static_cast<size_t>(kBmpHeaderBytes) + static_cast<size_t>(row) * height);
  auto put32 = [&](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, static_cast<uint32_t>(bmp.size()));
  put32(10, kBmpHeaderBytes);
  put32(14, kBmpInfoBytes);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  bmp[26] = 1;                                // planes
  bmp[28] = 8 * kBytesPerPixel;               // bits per pixel
  put32(34, static_cast<uint32_t>(row * height));
  put32(38, kPixelsPerMetre);
  put32(42, kPixelsPerMetre);
  return bmp;
}

// Scales decoded frames into the BMP picture: area averaging when shrinking
// both ways, Lanczos when any side grows; the frame's own colour matrix and
// range are honoured.
class PictureScaler {
 public:
  explicit PictureScaler(const PictureGeometry& geometry)
      : geometry_(geometry), blank_(BlankBmp(geometry.width, geometry.height)) {}
  ~PictureScaler() { sws_freeContext(context_); }
  PictureScaler(const PictureScaler&) = delete;
  PictureScaler& operator=(const PictureScaler&) = delete;

  // The frame (cut to the part shown) as the bytes of the picture's BMP file.
  std::string Scale(AVFrame* frame, std::vector<uint8_t>& bmp) {
    bmp = blank_;
    // Cut to the part of the frame shown; a frame that has become smaller
    // than that part mid-stream is shown whole.
    const int right = frame->width - geometry_.crop_left - geometry_.crop_width;
    const int bottom = frame->height - geometry_.crop_top - geometry_.crop_height;
    const bool cut = geometry_.crop_left > 0 || geometry_.crop_top > 0 || right > 0 || bottom > 0;
    if (cut && right >= 0 && bottom >= 0) {
      frame->crop_left = static_cast<size_t>(geometry_.crop_left);
      frame->crop_top = static_cast<size_t>(geometry_.crop_top);
      frame->crop_right = static_cast<size_t>(right);
      frame->crop_bottom = static_cast<size_t>(bottom);
      if (av_frame_apply_cropping(frame, AV_FRAME_CROP_UNALIGNED) < 0) return shell::TextIn(Language(), "映像のコマを画の形に切れません");
    }
    const bool shrinking = frame->width >= geometry_.width && frame->height >= geometry_.height;
    const int flags = (shrinking ? SWS_AREA : SWS_LANCZOS) | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT;
    context_ = sws_getCachedContext(context_, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                    geometry_.width, geometry_.height, AV_PIX_FMT_BGR24, flags, nullptr, nullptr,
                                    nullptr);
    if (context_ == nullptr) return shell::TextIn(Language(), "映像の画素の形式を変換できません");
    const bool full_range = frame->color_range == AVCOL_RANGE_JPEG;
    const int space = frame->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame->colorspace;
    sws_setColorspaceDetails(context_, sws_getCoefficients(space), full_range ? 1 : 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    // Bottom-up rows: start at the last row and step backwards.
    const int row = kBytesPerPixel * geometry_.width;
    uint8_t* planes[1] = {bmp.data() + kBmpHeaderBytes + static_cast<size_t>(row) * (geometry_.height - 1)};
    const int strides[1] = {-row};
    const int rows = sws_scale(context_, frame->data, frame->linesize, 0, frame->height, planes, strides);
    if (rows <= 0) return shell::TextIn(Language(), "映像のコマを拡大縮小できませんでした");
    return {};
  }

 private:
  PictureGeometry geometry_;
  std::vector<uint8_t> blank_;
  SwsContext* context_ = nullptr;
};

struct FrameFree {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FrameRef = std::unique_ptr<AVFrame, FrameFree>;

// A decoded frame on its way to the sink: the pictures it gives, and its
// BMP file once scaled.
struct HeldPictures {
  FrameRef frame;
  int64_t count = 0;
  std::vector<uint8_t> bmp;
};

// Scaling threads at most: beyond this many, one decoding thread cannot
// keep them busy (a 640 x 360 frame takes about as long to decode as to
// scale), and every one more holds two more frames.
constexpr int kMostScalers = 6;

}  // namespace

PictureResizer::~PictureResizer() { sws_freeContext(context_); }

std::string PictureResizer::Scale(const std::vector<uint8_t>& bmp, int from_width, int from_height, int width,
                                  int height, std::vector<uint8_t>& scaled) {
  const size_t from_bytes = static_cast<size_t>(kBytesPerPixel) * from_width * from_height;
  if (from_width <= 0 || from_height <= 0 || width <= 0 || height <= 0 || bmp.size() != kBmpHeaderBytes + from_bytes) {
    return "the picture to scale is not of the size given";
  }
  context_ = sws_getCachedContext(context_, from_width, from_height, AV_PIX_FMT_BGR24, width, height, AV_PIX_FMT_BGR24,
                                  SWS_AREA | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (context_ == nullptr) return "the picture cannot be scaled";
  if (scaled.size() != kBmpHeaderBytes + static_cast<size_t>(kBytesPerPixel) * width * height) scaled = BlankBmp(width, height);
  // Both are bottom-up: the rows are scaled in the order they are stored.
  const uint8_t* source[1] = {bmp.data() + kBmpHeaderBytes};
  const int source_strides[1] = {kBytesPerPixel * from_width};
  uint8_t* target[1] = {scaled.data() + kBmpHeaderBytes};
  const int target_strides[1] = {kBytesPerPixel * width};
  const int rows = sws_scale(context_, source, source_strides, 0, from_height, target, target_strides);
  return rows > 0 ? std::string() : "the picture could not be scaled";
}

std::string ProbeClip(const std::string& path, ClipFacts& facts) {
  facts = ClipFacts{};
  ClipInput input;
  std::string message = input.Open(path);
  if (!message.empty()) return message;
  const int video = input.FirstStream(AVMEDIA_TYPE_VIDEO);
  if (video < 0) return shell::TextIn(Language(), "%s: 映像のストリームがありません", {path});
  message = FrameSizeProblem(path, input.format->streams[video]->codecpar);
  if (message.empty()) message = input.OpenDecoder(path, video, kVideoKind);
  if (!message.empty()) return message;
  const AVStream* stream = input.Stream();
  const AVCodecParameters* parameters = stream->codecpar;
  facts.width = parameters->width;
  facts.height = parameters->height;
  if (facts.width <= 0 || facts.height <= 0) {
    return shell::TextIn(Language(), "%s: 映像のストリームに画の大きさがありません", {path});
  }
  const AVRational shape = av_guess_sample_aspect_ratio(input.format, const_cast<AVStream*>(stream), nullptr);
  if (shape.num > 0 && shape.den > 0) facts.shape = PixelShape{shape.num, shape.den};
  facts.origin = input.format->start_time != AV_NOPTS_VALUE ? input.format->start_time : 0;
  facts.still = input.IsStill();
  if (facts.still) {
    // A picture lasts as long as it is asked to, whatever the image readers
    // say (one frame at 25 a second).
    facts.origin = 0;
  } else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? av_rescale_q(stream->start_time, stream->time_base, kMicroseconds)
                                                              : facts.origin;
    facts.length = start + av_rescale_q(stream->duration, stream->time_base, kMicroseconds) - facts.origin;
  } else if (input.format->duration != AV_NOPTS_VALUE && input.format->duration > 0) {
    facts.length = input.format->duration;
  }
  if (!facts.still && stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0) {
    facts.frames_per_second = av_q2d(stream->avg_frame_rate);
  }
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(parameters->codec_id);
  facts.video_codec = descriptor != nullptr ? descriptor->name : "unknown";
  facts.sound_tracks = input.SoundTracks();
  facts.default_sound = input.DefaultSoundTrack(facts.sound_tracks);
  facts.has_sound = !facts.sound_tracks.empty();
  return {};
}

std::string ChooseSoundTrack(const std::string& path, const ClipFacts& facts, int track, int& chosen) {
  return ChooseTrack(path, static_cast<int>(facts.sound_tracks.size()), facts.default_sound, track, chosen);
}

std::string TakePictures(const std::string& path, const ClipFacts& facts, const PictureRequest& request,
                         const PictureSink& sink, const ShareDone& progress, PicturesTaken& taken) {
  taken = PicturesTaken{};
  ClipInput input;
  std::string message = input.Open(path);
  if (!message.empty()) return message;
  const int video = input.FirstStream(AVMEDIA_TYPE_VIDEO);
  if (video < 0) return shell::TextIn(Language(), "%s: 映像のストリームがありません", {path});
  message = input.OpenDecoder(path, video, kVideoKind);
  if (!message.empty()) return message;
  if (!facts.still) input.SeekBefore(facts.origin + request.from);

  const AVStream* stream = input.Stream();
  const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
  const int64_t usual_duration = rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), kMicroseconds)
                                                              : kMicrosecondsPerSecond / kPicturesPerSecond;
  const int threads = request.threads > 0 ? request.threads : shell::UsableProcessorCount();
  // The decoding thread and the calling thread (the sink) take one processor
  // each, the scalers the rest: one more scaler than that took the decoding
  // thread's processor from it half the time (four processors: 0.72 s
  // against 0.57 s for a 20-second clip).
  const int workers = threads <= 1 ? 0 : std::clamp(threads - 2, 1, kMostScalers);
  std::vector<std::unique_ptr<PictureScaler>> scalers;
  for (int i = 0; i < std::max(workers, 1); ++i) scalers.push_back(std::make_unique<PictureScaler>(request.geometry));

  PipelineParts<HeldPictures> parts;
  // Decoding: which frame gives which pictures, frame after frame.
  parts.produce = [&](const std::function<bool(HeldPictures&&)>& give) -> std::string {
    PictureTimeline timeline(facts.origin + request.from, request.limit);
    FrameRef held(av_frame_alloc());
    if (held == nullptr) return NoMemoryForReading(path);
    int64_t held_time = 0, held_duration = usual_duration, previous_time = AV_NOPTS_VALUE, gap = 0;
    int64_t first_time = 0;  // the first frame's
    // The held frame's pictures handed on to be scaled; the frame is let go.
    auto hand_on = [&](int64_t count) -> std::string {
      if (count <= 0) return {};
      HeldPictures pictures{FrameRef(av_frame_alloc()), count, {}};
      if (pictures.frame == nullptr) return NoMemoryForReading(path);
      av_frame_move_ref(pictures.frame.get(), held.get());
      return give(std::move(pictures)) ? std::string() : std::string(kPipelineEnding);
    };
    std::string problem = input.Decode(path, kVideoKind, [&](AVFrame* frame) -> std::string {
      ++taken.frames;
      if (facts.still) {
        av_frame_move_ref(held.get(), frame);
        const std::string handed = hand_on(request.limit);
        return handed.empty() ? kEndEarly : handed;
      }
      int64_t time = input.FrameTime(frame);
      if (time == AV_NOPTS_VALUE) time = previous_time == AV_NOPTS_VALUE ? facts.origin : previous_time + held_duration;
      previous_time = time;
      if (taken.frames == 1) first_time = time;
      if (request.start_at_frame && taken.frames == 1 && time < facts.origin + request.from) timeline.StartAt(time);
      std::string handed = hand_on(timeline.FrameArrives(time));
      if (!handed.empty()) return handed;
      if (taken.frames > 1 && time > held_time) gap = time - held_time;
      av_frame_unref(held.get());
      av_frame_move_ref(held.get(), frame);
      held_time = time;
      // A frame that states no duration lasts as long as the one before it.
      const int64_t stated = FrameDuration(held.get());
      held_duration = stated > 0 ? av_rescale_q(stated, stream->time_base, kMicroseconds) : gap > 0 ? gap : usual_duration;
      if (timeline.full()) return kEndEarly;
      return {};
    });
    if (problem == kEndEarly) problem.clear();
    if (problem.empty() && taken.frames == 0) {
      problem = shell::TextIn(Language(), "%s: 映像のストリームから画を1枚もデコードできませんでした", {path});
    }
    if (!problem.empty()) return problem;
    if (facts.still) {
      taken.end = request.from + PictureOffset(request.limit);
      return {};
    }
    // The video ends where its last frame's presentation does (its time plus
    // its duration), whatever the container or a longer sound track says,
    // and gives as many pictures as its frames are shown for: a video that
    // starts after the file does (behind its sound) has its first frame stand
    // in for the pictures before it, and ends as much earlier.
    const int64_t end = held_time + held_duration;
    taken.end = end - facts.origin;
    const int64_t lead_in = std::max<int64_t>(0, first_time - (facts.origin + request.from));
    return hand_on(timeline.ClipEnds(end - lead_in));
  };
  // Scaling, and the BMP file built.
  parts.work = [&](HeldPictures& pictures, int worker) -> std::string {
    const std::string problem = scalers[static_cast<size_t>(worker)]->Scale(pictures.frame.get(), pictures.bmp);
    pictures.frame.reset();
    return problem.empty() ? problem : path + ": " + problem;
  };
  // The sink, in picture order.
  parts.take = [&](HeldPictures& pictures) -> std::string {
    for (int64_t i = 0; i < pictures.count; ++i) {
      std::string problem = sink(taken.pictures, pictures.bmp);
      if (!problem.empty()) return problem;
      ++taken.pictures;
      if (progress && !progress(static_cast<double>(taken.pictures) / static_cast<double>(std::max<int64_t>(request.limit, 1)))) {
        return std::string(shell::kCancelledMessage);
      }
    }
    return {};
  };
  return RunOrderedPipeline(parts, workers, 2 * static_cast<size_t>(workers) + 2);
}

std::string TakeSound(const std::string& path, int track, int64_t from, int64_t count, const ShareDone& progress,
                      std::vector<int16_t>& samples, int& used) {
  samples.assign(static_cast<size_t>(std::max<int64_t>(count, 0)), 0);
  used = 0;
  ClipInput input;
  std::string message = input.Open(path);
  if (!message.empty()) return message;
  const std::vector<SoundTrack> tracks = input.SoundTracks();
  int chosen = 0;
  message = ChooseTrack(path, static_cast<int>(tracks.size()), input.DefaultSoundTrack(tracks), track, chosen);
  if (!message.empty() || chosen == 0) return message;
  message = input.OpenDecoder(path, tracks[static_cast<size_t>(chosen) - 1].stream, kSoundKind);
  if (!message.empty()) return message;
  used = chosen;
  const int64_t origin = input.format->start_time != AV_NOPTS_VALUE ? input.format->start_time : 0;
  input.SeekBefore(origin + from);

  SwrContext* resampler = nullptr;
  AVChannelLayout mono;
  av_channel_layout_default(&mono, 1);
  std::vector<int16_t> converted(kSoundChunk);
  bool placed = false;
  int64_t position = 0;  // where the next converted sample goes
  auto store = [&](int got) {
    for (int i = 0; i < got; ++i, ++position) {
      if (position >= 0 && position < count) samples[static_cast<size_t>(position)] = converted[static_cast<size_t>(i)];
    }
  };
  message = input.Decode(path, kSoundKind, [&](AVFrame* frame) -> std::string {
    if (resampler == nullptr) {
      // A rate beyond any sound's (a damaged header) has the resampler build
      // a filter of millions of taps, for seconds and hundreds of megabytes.
      if (frame->sample_rate <= 0 || frame->sample_rate > kMostSoundRate) {
        return SoundNotConverted(path, shell::TextIn(Language(), "毎秒 %s サンプル。最大 %s",
                                                     {std::to_string(frame->sample_rate), std::to_string(kMostSoundRate)}));
      }
      AVChannelLayout in_layout;
      if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&frame->ch_layout) == 0) {
        av_channel_layout_default(&in_layout, std::max(1, frame->ch_layout.nb_channels));
      } else if (av_channel_layout_copy(&in_layout, &frame->ch_layout) < 0) {
        return shell::TextIn(Language(), "%s: 音声のためのメモリがありません", {path});
      }
      const int status = swr_alloc_set_opts2(&resampler, &mono, AV_SAMPLE_FMT_S16, kSoundRate, &in_layout,
                                             static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
      av_channel_layout_uninit(&in_layout);
      if (status < 0 || swr_init(resampler) < 0) return SoundNotConverted(path, "libswresample");
    }
    if (!placed) {
      // The first sound decoded sets where the samples start against the pictures.
      const int64_t time = input.FrameTime(frame);
      const int64_t offset = time == AV_NOPTS_VALUE ? 0 : time - origin - from;
      position = av_rescale_rnd(offset, kSoundRate, kMicrosecondsPerSecond, AV_ROUND_NEAR_INF);
      placed = true;
    }
    const uint8_t** in = const_cast<const uint8_t**>(frame->extended_data);
    int in_count = frame->nb_samples;
    for (;;) {
      uint8_t* out[1] = {reinterpret_cast<uint8_t*>(converted.data())};
      const int got = swr_convert(resampler, out, kSoundChunk, in, in_count);
      if (got < 0) return SoundNotConverted(path, AvText(got));
      store(got);
      // Once the samples are all there, the rest of the frame is not
      // converted: at a rate of 1 a second (a damaged header) each sample
      // in gives 15,700 out, and a frame would be converted for minutes.
      if (got < kSoundChunk || position >= count) break;
      in = nullptr;
      in_count = 0;
    }
    if (progress && !progress(static_cast<double>(std::clamp<int64_t>(position, 0, count)) / static_cast<double>(std::max<int64_t>(count, 1)))) {
      return std::string(shell::kCancelledMessage);
    }
    return position >= count ? kEndEarly : std::string();
  });
  if (message == kEndEarly) message.clear();
  if (message.empty() && resampler != nullptr && position < count) {
    // What the resampler's filter still holds.
    for (;;) {
      uint8_t* out[1] = {reinterpret_cast<uint8_t*>(converted.data())};
      const int got = swr_convert(resampler, out, kSoundChunk, nullptr, 0);
      if (got <= 0) break;
      store(got);
    }
  }
  swr_free(&resampler);
  av_channel_layout_uninit(&mono);
  return message;
}

}  // namespace reelmake
