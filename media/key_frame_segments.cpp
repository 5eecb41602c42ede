#include "media/key_frame_segments.h"

#include <limits>
#include <utility>

#include "media/input_state.h"

namespace media {
namespace {

constexpr int64_t kBeforeAll = std::numeric_limits<int64_t>::min();
constexpr int64_t kAfterAll = std::numeric_limits<int64_t>::max();
// The leading packets of a key frame (shown before it) come within this many
// packets after it or after another leading one: a decoder reorders 16
// frames at most.
constexpr size_t kLeadingWindow = 16;
// The packets after a key frame that the segment before takes at most: a
// damaged stream's times could make every packet look like a leading one.
constexpr size_t kMostLookahead = 96;

// A reference to a packet of the stream.
struct PacketRef {
  AVPacket* packet = nullptr;
  explicit PacketRef(const AVPacket* from) : packet(av_packet_clone(from)) {}
  PacketRef(PacketRef&& other) noexcept : packet(std::exchange(other.packet, nullptr)) {}
  PacketRef& operator=(PacketRef&&) = delete;
  ~PacketRef() { av_packet_free(&packet); }
};

// A decoder of the stream's own, fed packet by packet.
struct Decoder {
  AVCodecContext* context = nullptr;
  const AVCodec* codec = nullptr;
  Frame frame;
  int64_t last_time = 0;  // of the last packet given, microseconds

  ~Decoder() { avcodec_free_context(&context); }
};

// Keeps a reference to packet; false when no memory was left.
bool Keep(std::vector<PacketRef>& packets, const AVPacket* packet) {
  packets.emplace_back(packet);
  return packets.back().packet != nullptr;
}

}  // namespace

// What every segment of a stream shares: the decoder's settings and the
// stream's facts.
struct StreamCopy {
  AVStream* stream = nullptr;  // the input's, alive while its segments are in use
  DecoderSettings settings;
  int64_t file_start = 0;  // microseconds
};

class Segment {
 public:
  std::shared_ptr<const StreamCopy> stream;
  int64_t number = 0;
  std::vector<PacketRef> own;        // from its key frame to the next segment's
  std::vector<PacketRef> lookahead;  // the next segment's key frame and leading packets
  int64_t begin = kBeforeAll;        // the stamps of the frames it gives: [begin, end)
  int64_t end = kAfterAll;
  int64_t expected = -1;             // frames it should give; -1 when the packets do not say
  bool last = false;
  bool cut_short = false;            // the reading failed after it: the decoder is not flushed
  bool unverifiable = false;         // its packets do not show which frames it gives

  // Counts the packets whose frames it gives, once its packets are all there.
  void Close() {
    expected = -1;
    if (unverifiable) return;
    expected = 0;
    for (const std::vector<PacketRef>* packets : {&own, &lookahead}) {
      for (const PacketRef& ref : *packets) {
        const int64_t stamp = ref.packet->pts;
        if (stamp == AV_NOPTS_VALUE) {
          expected = -1;
          return;
        }
        if (stamp >= begin && stamp < end) ++expected;
      }
    }
  }
};

SegmentFacts FactsOf(const Segment& segment) {
  return SegmentFacts{segment.number, static_cast<int64_t>(segment.own.size()), segment.last};
}

namespace {

Outcome OpenDecoder(const StreamCopy& stream, Decoder& decoder) {
  if (!decoder.frame.valid()) return Failed(Failure::kNoMemory);
  // One thread each: the segments are the decoding's threads.
  return OpenStreamDecoder(stream.stream, stream.settings, 1, decoder.context, decoder.codec);
}

// Every frame the decoder has ready, each given to take with its stamp
// (AV_NOPTS_VALUE when it has none); take returns false to stop.
Outcome Drain(const StreamCopy& stream, Decoder& decoder, const std::function<bool(Frame&, int64_t)>& take,
              bool& stopped) {
  AVFrame* frame = decoder.frame.raw();
  for (;;) {
    const int status = avcodec_receive_frame(decoder.context, frame);
    if (!stream.settings.strict && status != 0) return Fine();
    if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return Fine();
    if (status < 0) return DamagedAt(decoder.last_time, stream.file_start, status);
    if (stream.settings.strict && FrameIsDamaged(frame)) return DamagedAt(decoder.last_time, stream.file_start, AVERROR_INVALIDDATA);
    const int64_t stamp = frame->best_effort_timestamp;
    StampFrame(decoder.frame, stream.stream->time_base);
    const bool more = take(decoder.frame, stamp);
    decoder.frame.Clear();
    if (!more) {
      stopped = true;
      return Fine();
    }
  }
}

Outcome Send(const StreamCopy& stream, Decoder& decoder, const AVPacket* packet,
             const std::function<bool(Frame&, int64_t)>& take, bool& stopped) {
  if (packet != nullptr) decoder.last_time = PacketMicroseconds(packet, stream.stream->time_base);
  const int sent = avcodec_send_packet(decoder.context, packet);
  if (sent < 0 && packet != nullptr && !stream.settings.strict) return Fine();
  if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF) return DamagedAt(decoder.last_time, stream.file_start, sent);
  return Drain(stream, decoder, take, stopped);
}

}  // namespace

SegmentDecoded DecodeSegment(const Segment& segment, const std::function<bool(Frame&)>& take) {
  SegmentDecoded decoded;
  const StreamCopy& stream = *segment.stream;
  Decoder decoder;
  decoded.outcome = OpenDecoder(stream, decoder);
  if (!decoded.outcome.ok()) {
    decoded.checked = false;
    return decoded;
  }
  int64_t given = 0;
  bool untimed = false;  // a frame without a time: where it belongs is not known
  auto keep = [&](Frame& frame, int64_t stamp) {
    if (stamp == AV_NOPTS_VALUE) {
      untimed = true;
      return false;
    }
    if (stamp < segment.begin || stamp >= segment.end) return true;
    ++given;
    return take(frame);
  };
  for (const std::vector<PacketRef>* packets : {&segment.own, &segment.lookahead}) {
    for (const PacketRef& ref : *packets) {
      decoded.outcome = Send(stream, decoder, ref.packet, keep, decoded.stopped);
      if (!decoded.outcome.ok() || decoded.stopped) break;
    }
    if (!decoded.outcome.ok() || decoded.stopped) break;
  }
  // A decoder of the whole stream stops where its reading fails, with the
  // frames it still holds.
  if (decoded.outcome.ok() && !decoded.stopped && !segment.cut_short) {
    decoded.outcome = Send(stream, decoder, nullptr, keep, decoded.stopped);
  }
  if (untimed || !decoded.outcome.ok()) {
    decoded.checked = false;
    decoded.stopped = false;
    return decoded;
  }
  if (decoded.stopped) return decoded;
  // The first segment starts where a decoder of the whole stream starts; a
  // later one must give a frame for each packet of its stretch.
  if (segment.number > 0 && (segment.expected < 0 || given != segment.expected)) decoded.checked = false;
  return decoded;
}

struct SegmentDecoder::State {
  std::shared_ptr<const StreamCopy> stream;
  Decoder decoder;
  int64_t from = kBeforeAll;  // frames shown before were given already
  bool past = false;          // a frame from `from` on has come
  int64_t skip = 0;           // frames from `from` on still to pass over
};

SegmentDecoder::SegmentDecoder() : state_(std::make_unique<State>()) {}
SegmentDecoder::~SegmentDecoder() = default;

Outcome SegmentDecoder::Start(const Segment& first, const Segment& from, int64_t skip) {
  state_->stream = first.stream;
  state_->from = from.begin;
  state_->past = from.begin == kBeforeAll;
  state_->skip = skip;
  return OpenDecoder(*first.stream, state_->decoder);
}

namespace {

std::function<bool(Frame&, int64_t)> FromOn(int64_t from, bool& past, int64_t& skip,
                                            const std::function<bool(Frame&)>& take) {
  return [from, &past, &skip, &take](Frame& frame, int64_t stamp) {
    // A frame without a time counts as shown after the frame before it.
    if (!past && (stamp == AV_NOPTS_VALUE || stamp < from)) return true;
    past = true;
    if (skip > 0) {
      --skip;
      return true;
    }
    return take(frame);
  };
}

}  // namespace

Outcome SegmentDecoder::Decode(const Segment& segment, const std::function<bool(Frame&)>& take, bool& stopped) {
  State& state = *state_;
  const auto given = FromOn(state.from, state.past, state.skip, take);
  for (const PacketRef& ref : segment.own) {
    const Outcome outcome = Send(*state.stream, state.decoder, ref.packet, given, stopped);
    if (!outcome.ok() || stopped) return outcome;
  }
  return Fine();
}

Outcome SegmentDecoder::Finish(const std::function<bool(Frame&)>& take, bool& stopped) {
  State& state = *state_;
  return Send(*state.stream, state.decoder, nullptr, FromOn(state.from, state.past, state.skip, take), stopped);
}

Outcome Input::ReadSegments(int64_t least_packets, const std::function<bool(SharedSegment)>& give) {
  State& input = *state_;
  auto stream = std::make_shared<StreamCopy>();
  stream->stream = input.format->streams[input.stream];
  stream->settings = input.settings;
  stream->file_start = input.format->start_time != AV_NOPTS_VALUE ? input.format->start_time : 0;

  auto current = std::make_shared<Segment>();
  current->stream = stream;
  std::shared_ptr<Segment> waiting;  // cut, taking the leading packets of the next
  int64_t cut_stamp = 0;             // the next segment's key frame's
  bool timed = true;                 // every packet so far has its time
  bool ended = false;                // give asked to stop
  auto hand_out = [&](std::shared_ptr<Segment>& segment) {
    segment->Close();
    if (!give(std::move(segment))) ended = true;
    segment.reset();
  };
  size_t leading_end = 1, since_leading = 0;  // in the lookahead of the segment waiting
  // The segment waiting given its lookahead up to its last leading packet.
  auto hand_out_waiting = [&]() {
    if (since_leading < kLeadingWindow) waiting->unverifiable = true;  // cut off among leading packets
    while (waiting->lookahead.size() > leading_end) waiting->lookahead.pop_back();
    hand_out(waiting);
  };
  // The segments read so far handed out, the one being read as the last
  // (a damaged stream ends where it can no longer be read).
  auto hand_out_all = [&](bool cut_short) {
    if (waiting && !ended) {
      // The stream ends within the window: its leading packets are all there.
      if (!cut_short) since_leading = kLeadingWindow;
      hand_out_waiting();
    }
    if (!ended) {
      current->last = true;
      current->cut_short = cut_short;
      hand_out(current);
    }
  };

  AVPacket* packet = input.packet;
  int64_t last_time = 0;
  for (;;) {
    const int read = av_read_frame(input.format, packet);
    if (read == AVERROR_EOF || (read < 0 && !input.strict)) break;
    if (read < 0) {
      hand_out_all(true);
      return input.Damaged(last_time, read);
    }
    if (packet->stream_index != input.stream) {
      av_packet_unref(packet);
      continue;
    }
    if (input.strict && (packet->flags & AV_PKT_FLAG_CORRUPT)) {
      av_packet_unref(packet);
      hand_out_all(true);
      return input.Damaged(last_time, AVERROR_INVALIDDATA);
    }
    last_time = input.PacketTime(packet);
    const int64_t stamp = packet->pts;
    if (waiting) {
      // Within the window after the cut: the next segment's packets, and the
      // segment before's too, for the leading ones among them.
      const bool kept = Keep(waiting->lookahead, packet) && Keep(current->own, packet);
      av_packet_unref(packet);
      if (!kept) return Failed(Failure::kNoMemory);
      if (stamp != AV_NOPTS_VALUE && stamp < cut_stamp) {
        leading_end = waiting->lookahead.size();
        since_leading = 0;
      } else {
        ++since_leading;
      }
      if (since_leading >= kLeadingWindow || waiting->lookahead.size() >= kMostLookahead) {
        hand_out_waiting();
        if (ended) return Fine();
      }
      continue;
    }
    // A packet shown before the segment's key frame, beyond the window: the
    // frames of the segment before are not known from its packets.
    if (stamp != AV_NOPTS_VALUE && stamp < current->begin) current->unverifiable = true;
    if (stamp == AV_NOPTS_VALUE) timed = false;
    const bool cut = timed && (packet->flags & AV_PKT_FLAG_KEY) && stamp > current->begin &&
                     static_cast<int64_t>(current->own.size()) >= least_packets;
    if (cut) {
      current->end = stamp;
      leading_end = 1;
      since_leading = 0;
      waiting = std::move(current);
      cut_stamp = stamp;
      current = std::make_shared<Segment>();
      current->stream = stream;
      current->number = waiting->number + 1;
      current->begin = stamp;
    }
    const bool kept = Keep(current->own, packet) && (!cut || Keep(waiting->lookahead, packet));
    av_packet_unref(packet);
    if (!kept) return Failed(Failure::kNoMemory);
  }
  hand_out_all(false);
  return Fine();
}

}  // namespace media
