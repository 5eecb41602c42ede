// What a call into the media library came to: nothing wrong, or the kind of
// failure with the libraries' own words for it. FFmpeg's error codes end
// here; the callers turn a failure into their own message, naming their
// file in their user's words.
#pragma once

#include <cstdint>
#include <string>

namespace media {

enum class Failure {
  kNone,
  kNoMemory,
  // Reading
  kNotOpened,         // not a media file the libraries open, or a damaged one
  kStreamsUnread,     // its streams' facts cannot be read
  kUnknownCodec,      // a stream of a codec the libraries do not know
  kNoDecoder,         // no decoder for the stream's codec (name: the codec)
  kDecoderNotOpened,  // the decoder refuses the stream (name: the codec)
  kDamaged,           // the reader or the decoder found damage (at: where)
  // Converting
  kNotCut,            // a frame cannot be cut to the part shown
  kNotConvertible,    // the libraries cannot convert this pixel or sample format
  kNotScaled,         // a frame could not be scaled
  kSoundNotConverted, // the resampler failed on the samples
  // Writing
  kNoContainer,       // no writer for the container asked for
  kNoEncoder,         // none of the encoders asked for is there (name: the last asked for)
  kEncoderNotOpened,  // the encoder refuses its settings (name: the encoder)
  kStreamNotAdded,    // the stream's parameters cannot be set
  kFileNotCreated,
  kHeaderNotWritten,
  kFrameNotWritable,  // a frame's buffer cannot be made writable
  kEncodingFailed,
  kWritingFailed,
  kTrailerNotWritten,
  kFileNotClosed,
  kSamplesLost,       // samples went into the sound buffer but fewer came out
  kSampleFormat,      // the encoder takes a sample format this writer does not make
};

struct Outcome {
  Failure failure = Failure::kNone;
  std::string reason;  // the libraries' words for it ("Invalid data found when processing input"); "" when none
  std::string name;    // the codec or encoder concerned, where the failure names one
  int64_t at = 0;      // kDamaged: the file's time of the last data read, microseconds from its start

  bool ok() const { return failure == Failure::kNone; }
};

inline Outcome Fine() { return {}; }
inline Outcome Failed(Failure failure, std::string name = {}) { return Outcome{failure, {}, std::move(name), 0}; }

}  // namespace media
