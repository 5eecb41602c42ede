// A video stream cut at its key frames into segments that decoders of their
// own decode side by side: the reading stays on one thread, the decoding,
// the heavy part, spreads over as many as there are segments in flight.
//
// A segment holds its packets from a key frame up to the next segment's key
// frame, and its frames are those shown from its key frame's time up to the
// next one's. Frames shown before a key frame but coded after it (the
// leading pictures of an open group) belong to the segment before, so that
// segment's decoder also gets the next key frame and its leading packets.
//
// A decoder that starts at a key frame gives the frames a decoder of the
// whole stream gives when the key frame is a true start: nothing after it
// refers to what came before. DecodeSegment checks what it can of that (a
// frame for every packet of its stretch, each with its time, no damage) and
// says when the check fails; SegmentDecoder then decodes on from the segment
// before, one packet after another as a decoder of the whole stream would,
// so the frames given are always the whole stream's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "media/frame.h"
#include "media/input.h"
#include "media/outcome.h"

struct AVCodecContext;
struct AVCodec;

namespace media {

class Segment;
using SharedSegment = std::shared_ptr<const Segment>;

struct SegmentFacts {
  int64_t number = 0;          // 0 for the first segment read
  int64_t packets = 0;         // its own packets
  bool last = false;           // the stream ends with it
};
SegmentFacts FactsOf(const Segment& segment);

// How a segment's decoding went.
struct SegmentDecoded {
  Outcome outcome;      // the decoder's damage (kDamaged), kNoMemory, or fine
  bool checked = true;  // the frames are the whole stream's (false: decode it on from the segment before)
  bool stopped = false; // take asked to stop
};

// Decodes the segment on a decoder of its own (on one thread) and gives its
// frames, in the order decoded, to take (false: stop). The frames given
// before a failed check are not to be used.
SegmentDecoded DecodeSegment(const Segment& segment, const std::function<bool(Frame&)>& take);

// Decodes segments one after another as one decoder of the whole stream:
// started at a segment (the one before the segment whose check failed), it
// is given that segment and every later one in order, and gives the frames
// shown from `from`'s key frame on (those before were given already).
class SegmentDecoder {
 public:
  SegmentDecoder();
  ~SegmentDecoder();
  SegmentDecoder(const SegmentDecoder&) = delete;
  SegmentDecoder& operator=(const SegmentDecoder&) = delete;

  // first: the segment to start at; from: the first whose frames are given,
  // but for the first `skip` of them (given already).
  Outcome Start(const Segment& first, const Segment& from, int64_t skip = 0);
  // The segment's own packets decoded (the next segment's key frame is its own).
  Outcome Decode(const Segment& segment, const std::function<bool(Frame&)>& take, bool& stopped);
  // The frames the decoder still holds at the stream's end.
  Outcome Finish(const std::function<bool(Frame&)>& take, bool& stopped);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace media
