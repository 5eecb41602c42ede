/*
 * Opens a media file with libavformat, reports facts about its streams, and decodes one stream
 * into frames handed to a callback. The methods share one State: Open fills in the format context
 * that the stream queries read unchecked, and OpenDecoder adds the decoder and stream number that
 * SeekBefore and Decode work with. So Open must succeed first, then OpenDecoder, then an optional
 * seek before decoding. The strict setting decides whether damage ends decoding with a failure or
 * is passed over.
 */
#include "media/input.h"

#include <algorithm>
#include <string_view>

#include "media/input_state.h"

namespace media {
namespace {

std::string CodecName(AVCodecID id) {
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
  return descriptor != nullptr ? descriptor->name : "unknown";
}

// A missing key gives empty text, the same as an empty value.
std::string MetadataText(const AVDictionary* metadata, const char* key) {
  const AVDictionaryEntry* entry = av_dict_get(metadata, key, nullptr, 0);
  return entry != nullptr ? entry->value : "";
}

AVMediaType TypeOf(StreamKind kind) { return kind == StreamKind::kVideo ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO; }

}  // namespace

Input::Input() : state_(std::make_unique<State>()) {}
Input::~Input() = default;

Outcome Input::Open(const std::string& path, int64_t most_pixels) {
  State& input = *state_;
  int status = avformat_open_input(&input.format, path.c_str(), nullptr, nullptr);
  if (status < 0) return FailedWith(Failure::kNotOpened, status);
  if (most_pixels > 0) {
    // The decoders that find the streams' facts refuse larger frames too.
    std::vector<AVDictionary*> limits(input.format->nb_streams, nullptr);
    // libavformat takes one dictionary per stream, in stream order. A limit of zero or less never
    // gets here and means no limit.
    for (AVDictionary*& limit : limits) av_dict_set_int(&limit, "max_pixels", most_pixels, 0);
    status = avformat_find_stream_info(input.format, limits.data());
    // Options that no decoder took are left in the dictionaries, which stay the caller's. They are
    // freed before status is looked at so that a failure does not leak them.
    for (AVDictionary*& limit : limits) av_dict_free(&limit);
  } else {
    status = avformat_find_stream_info(input.format, nullptr);
  }
  if (status < 0) return FailedWith(Failure::kStreamsUnread, status);
  input.packet = av_packet_alloc();
  // Frame's constructor can report a lack of memory only through valid(), so it is checked here,
  // before Decode uses the raw frame.
  if (input.packet == nullptr || !input.frame.valid()) return Failed(Failure::kNoMemory);
  return Fine();
}

int Input::stream_count() const { return static_cast<int>(state_->format->nb_streams); }

// The index is not checked; it must lie from 0 to stream_count() - 1.
StreamFacts Input::Facts(int index) const {
  AVFormatContext* format = state_->format;
  AVStream* stream = format->streams[index];
  const AVCodecParameters* parameters = stream->codecpar;
  StreamFacts facts;
  facts.index = index;
  facts.kind = parameters->codec_type == AVMEDIA_TYPE_AUDIO ? StreamKind::kSound : StreamKind::kVideo;
  facts.codec = CodecName(parameters->codec_id);
  facts.width = parameters->width;
  facts.height = parameters->height;
  if (parameters->codec_type == AVMEDIA_TYPE_VIDEO) {
    const AVRational shape = av_guess_sample_aspect_ratio(format, stream, nullptr);
    // An unknown pixel shape comes back as 0/1, and the facts then keep their defaults.
    if (shape.num > 0 && shape.den > 0) {
      facts.shape_width = shape.num;
      facts.shape_height = shape.den;
    }
  }
  facts.channels = std::max(0, parameters->ch_layout.nb_channels);
  facts.language = MetadataText(stream->metadata, "language");
  // "und" is the ISO 639 code for an undetermined language, so it is treated like a missing tag.
  if (facts.language == "und") facts.language.clear();
  facts.title = MetadataText(stream->metadata, "title");
  // Stream times count in the stream's own time base: with 1/90000, a start of 180000 becomes
  // 2000000 microseconds.
  if (stream->start_time != AV_NOPTS_VALUE) facts.start = av_rescale_q(stream->start_time, stream->time_base, kMicroseconds);
  if (stream->duration != AV_NOPTS_VALUE) {
    facts.seconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    if (stream->duration > 0) facts.duration = av_rescale_q(stream->duration, stream->time_base, kMicroseconds);
  }
  if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0) facts.average_rate = av_q2d(stream->avg_frame_rate);
  // The average rate is preferred, with libavformat's guessed base rate as the fallback. The
  // interval is the inverse: 25/1 gives 40000 microseconds.
  const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
  if (rate.num > 0 && rate.den > 0) facts.frame_interval = av_rescale_q(1, av_inv_q(rate), kMicroseconds);
  return facts;
}

int Input::FirstStream(StreamKind kind) const {
  const AVFormatContext* format = state_->format;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* candidate = format->streams[i];
    if (candidate->codecpar->codec_type != TypeOf(kind)) continue;
    if (candidate->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;  // a cover picture, not video
    return static_cast<int>(i);
  }
  return -1;
}

int Input::BestStream(StreamKind kind, int related) const {
  // A related stream of 0 or more makes libavformat prefer streams of the same program. Its
  // negative error codes are folded into the -1 that FirstStream also uses for none.
  const int best = av_find_best_stream(state_->format, TypeOf(kind), -1, related, nullptr, 0);
  return best >= 0 ? best : -1;
}

bool Input::IsStill() const {
  // image2 for a named picture, the *_pipe readers that know a picture by its content.
  const std::string_view reader = state_->format->iformat->name;
  return reader == "image2" || reader == "image2pipe" || reader.ends_with("_pipe");
}

int64_t Input::start() const {
  // The container's start and duration are already in microseconds, unlike a stream's, so they
  // need no rescaling.
  return state_->format->start_time != AV_NOPTS_VALUE ? state_->format->start_time : 0;
}

int64_t Input::duration() const {
  const int64_t length = state_->format->duration;
  return length != AV_NOPTS_VALUE && length > 0 ? length : kNoTime;
}

// Both decoder and codec are filled in along the way. After a failure decoder may already hold a
// context, which stays the caller's to free.
Outcome OpenStreamDecoder(const AVStream* stream, const DecoderSettings& settings, int threads,
                          AVCodecContext*& decoder, const AVCodec*& codec) {
  const AVCodecParameters* parameters = stream->codecpar;
  if (parameters->codec_id == AV_CODEC_ID_NONE) return Failed(Failure::kUnknownCodec);
  codec = avcodec_find_decoder(parameters->codec_id);
  const std::string name = CodecName(parameters->codec_id);
  if (codec == nullptr) return Failed(Failure::kNoDecoder, name);
  decoder = avcodec_alloc_context3(codec);
  if (decoder == nullptr || avcodec_parameters_to_context(decoder, parameters) < 0) {
    return Failed(Failure::kNoMemory, name);
  }
  if (settings.strict) {
    // Threads over the slices of a frame only: frame threads in these
    // versions of libavcodec can abort the program on a damaged stream.
    decoder->thread_count = threads;
    decoder->thread_type = FF_THREAD_SLICE;
    decoder->pkt_timebase = stream->time_base;
    // A damaged stream is an error, not a picture patched over.
    decoder->err_recognition |= AV_EF_EXPLODE;
  }
  // This limit and the settings above must be in place before avcodec_open2, which sets up
  // threading and may already check sizes.
  if (settings.most_pixels > 0) decoder->max_pixels = settings.most_pixels;
  const int status = avcodec_open2(decoder, codec, nullptr);
  if (status < 0) return FailedWith(Failure::kDecoderNotOpened, status, name);
  return Fine();
}

Outcome Input::OpenDecoder(int index, const DecoderSettings& settings) {
  State& input = *state_;
  input.stream = index;
  input.settings = settings;
  input.strict = settings.strict;
  return OpenStreamDecoder(input.format->streams[index], settings, 0, input.decoder, input.codec);
}

// This names the decoder implementation, which can differ from the codec's name in the stream
// facts.
std::string Input::decoder_name() const { return state_->codec != nullptr ? state_->codec->name : ""; }

void Input::SeekBefore(int64_t at) {
  if (at <= 0) return;
  State& input = *state_;
  // With `at` as both target and upper bound, the seek lands at or before it, so Decode may first
  // deliver earlier frames. Flushing drops what the decoder still holds from the old position.
  if (avformat_seek_file(input.format, -1, INT64_MIN, at, at, 0) >= 0) avcodec_flush_buffers(input.decoder);
}

// Each packet of the chosen stream is sent to the decoder, then drained of the frames it
// completes. Returning false from take ends decoding early and still counts as success.
Outcome Input::Decode(const std::function<bool(Frame&)>& take) {
  State& input = *state_;
  AVFrame* frame = input.frame.raw();
  AVPacket* packet = input.packet;
  int64_t last_time = 0;
  bool stopped = false;
  // Every frame the decoder has ready, given to take.
  auto drain = [&]() -> Outcome {
    for (;;) {
      const int status = avcodec_receive_frame(input.decoder, frame);
      // Without strict, a decoding error only ends this round, and the next packet is tried.
      if (!input.strict && status != 0) return Fine();
      // EAGAIN means the decoder needs another packet, and EOF that it has been emptied; neither
      // is damage.
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return Fine();
      if (status < 0) return input.Damaged(last_time, status);
      if (input.strict && FrameIsDamaged(frame)) {
        return input.Damaged(last_time, AVERROR_INVALIDDATA);
      }
      input.Stamp();
      const bool more = take(input.frame);
      // The frame is reused, so take must move the contents out, as with TakeFrom, to keep them
      // beyond its call.
      input.frame.Clear();
      if (!more) {
        stopped = true;
        return Fine();
      }
    }
  };
  for (;;) {
    const int read = av_read_frame(input.format, packet);
    // Without strict, a read error counts as the end of the file, so frames still inside the
    // decoder are delivered.
    if (read == AVERROR_EOF || (read < 0 && !input.strict)) break;
    if (read < 0) return input.Damaged(last_time, read);
    if (packet->stream_index != input.stream) {
      av_packet_unref(packet);
      continue;
    }
    if (input.strict && (packet->flags & AV_PKT_FLAG_CORRUPT)) {
      av_packet_unref(packet);
      return input.Damaged(last_time, AVERROR_INVALIDDATA);
    }
    // Kept so that damage found later, in the decoder or on the next read, is reported with the
    // time of the last packet sent.
    last_time = input.PacketTime(packet);
    const int sent = avcodec_send_packet(input.decoder, packet);
    av_packet_unref(packet);
    if (sent < 0 && !input.strict) continue;
    if (sent < 0 && sent != AVERROR(EAGAIN)) return input.Damaged(last_time, sent);
    Outcome outcome = drain();
    if (!outcome.ok() || stopped) return outcome;
  }
  // A null packet marks the end of input and releases frames the decoder held back for reordering.
  // It takes no more packets after this until it is flushed.
  avcodec_send_packet(input.decoder, nullptr);
  return drain();
}

}  // namespace media
