// A media file opened for reading (libavformat) with the decoder of one of
// its streams (libavcodec): what its streams hold, and their frames in
// order. Times are microseconds of the file's clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/frame.h"
#include "media/outcome.h"

namespace media {

class Segment;  // media/key_frame_segments.h
using SharedSegment = std::shared_ptr<const Segment>;

enum class StreamKind { kVideo, kSound };

// What a stream says of itself.
struct StreamFacts {
  int index = -1;
  StreamKind kind = StreamKind::kVideo;
  std::string codec;  // the codec's name ("h264", "aac" ...), "unknown" when the libraries do not know it
  int width = 0, height = 0;                   // of a video's frames
  int shape_width = 0, shape_height = 0;       // the pixels' shape the file gives (0: none)
  int channels = 0;                            // of a sound, 0 when the file does not say
  std::string language;                        // the language tag, "" when it has none ("und" too)
  std::string title;                           // "" when it has none
  int64_t start = kNoTime;                     // the stream's start
  int64_t duration = kNoTime;                  // the stream's length, kNoTime when it does not say
  double seconds = 0;                          // the same in seconds (0 when it does not say)
  double average_rate = 0;                     // frames a second as stated (0 when it states none)
  int64_t frame_interval = 0;                  // one frame's time at the stated rate, 0 when none is stated
};

// How a decoder works.
struct DecoderSettings {
  // Damage is an error, not a picture patched over: a corrupt packet or
  // frame or any error of the reader or the decoder ends the decoding with
  // kDamaged. Otherwise what cannot be read is passed over.
  bool strict = false;
  // Frames of more pixels are refused (0: no limit of this library's own).
  int64_t most_pixels = 0;
};

class Input {
 public:
  Input();
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Opens the file and reads its streams' facts; the decoders that find them
  // refuse frames of more than most_pixels (0: no limit).
  Outcome Open(const std::string& path, int64_t most_pixels = 0);

  int stream_count() const;
  StreamFacts Facts(int index) const;
  // The first stream of a kind (a cover picture is no video), -1 when there is none.
  int FirstStream(StreamKind kind) const;
  // The stream of a kind the libraries would choose (the default one first,
  // then the one with the most to it), beside the related stream; -1 when none.
  int BestStream(StreamKind kind, int related = -1) const;
  // Whether the file was opened as a picture by one of the image readers.
  bool IsStill() const;
  int64_t start() const;     // the file's start, 0 when it does not say
  int64_t duration() const;  // the file's length, kNoTime when it does not say

  // Opens the decoder of stream `index`.
  Outcome OpenDecoder(int index, const DecoderSettings& settings);
  // The name of the decoder found for it ("" when none was).
  std::string decoder_name() const;
  // Moves to a little before time `at`; stays at the start when the file
  // cannot seek (or at is not after 0).
  void SeekBefore(int64_t at);
  // Reads the decoder's stream and gives every frame decoded to take, in
  // order, the decoder flushed at the end; take returns false to stop early
  // (an outcome without failure). A strict decoder's damage: kDamaged with
  // the time of the last packet read.
  Outcome Decode(const std::function<bool(Frame&)>& take);
  // Reads the decoder's stream from where it stands and gives it to give cut
  // into segments at key frames, each of least_packets packets or more, for
  // decoders of their own (media/key_frame_segments.h); give returns false
  // to stop. A strict decoder's damage: the segments read before it are
  // given, then kDamaged as Decode gives it.
  Outcome ReadSegments(int64_t least_packets, const std::function<bool(SharedSegment)>& give);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace media
