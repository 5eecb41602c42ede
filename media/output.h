// A media file written (libavformat) from pictures and sounds encoded as
// they come (libavcodec): red, green, blue pictures converted to the video
// encoder's planes pixel by pixel (libswscale), sound either described
// sample by sample or given as unsigned 8-bit mono samples resampled to the
// sound encoder (libswresample).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "media/outcome.h"

namespace media {

// Whether libavcodec has an encoder of this name ("libx264").
bool HasEncoder(const std::string& name);

struct VideoSettings {
  std::vector<std::string> encoders;  // libavcodec encoder names, the first there taken
  int width = 0, height = 0;          // of the video
  int source_width = 0, source_height = 0;  // of the pictures given; each pixel becomes a block
  int clock_rate = 0;                 // the encoder's time base: 1 / clock_rate seconds
  int frame_rate = 0;                 // frames a second the file states; 0: none
  int key_frame_interval = 0;         // 0: the encoder's own
  int b_frames = 0;                   // pictures coded after the later one they lie before (0: none)
  int pixel_width = 0, pixel_height = 0;  // the sample aspect ratio written; 0: none
  // The colours said in the file as libswscale makes them from RGB:
  // BT.601 limited range, BT.709 primaries, sRGB transfer.
  bool colours_stated = false;
  std::string h264_preset, h264_quality;  // given to an H.264 encoder ("fast", "18")
  int mpeg4_quantiser = 0;                // an MPEG-4 part 2 encoder's fixed quantiser; 0: its own rate control
};

struct SoundSettings {
  std::string encoder;  // a libavcodec encoder name ("aac", "pcm_s16le" ...)
  int rate = 0;
  int channels = 1;
  int64_t bit_rate = 0;  // 0: the encoder's own
  bool marked_default = false;
  std::string language, title;  // "" for none
};

class Output {
 public:
  Output();
  ~Output();  // the file is closed, finished or not
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Prepares the file at path in the container named (""): the one the
  // name's extension asks for). kNoContainer.
  Outcome Create(const std::string& path, const std::string& container);
  // The video stream. kNoEncoder (name: the last asked for), kEncoderNotOpened,
  // kStreamNotAdded, kNotConvertible, kNoMemory.
  Outcome AddVideo(const VideoSettings& settings);
  // One more sound track. kNoEncoder, kEncoderNotOpened, kStreamNotAdded, kNoMemory.
  Outcome AddSound(const SoundSettings& settings);
  // Opens the file and writes its header. kFileNotCreated, kHeaderNotWritten.
  Outcome Begin();

  std::string video_encoder() const;  // the name of the video encoder taken

  // The picture of the next frames: source_width × source_height × 3 bytes
  // of red, green, blue, top row first. kFrameNotWritable.
  Outcome SetPicture(const uint8_t* rgb);
  // The picture set, encoded at time pts (in the encoder's clock), lasting
  // duration (0: as the encoder says).
  Outcome EncodePicture(int64_t pts, int64_t duration = 0);
  // The video encoder emptied.
  Outcome EndVideo();

  // Track `track`'s sound sample by sample (value(n): sample n from -1 to 1,
  // the same on every channel), `count` samples, the encoder emptied at the
  // end. kSampleFormat, kNoMemory.
  Outcome WriteSound(int track, int64_t count, const std::function<double(int64_t)>& value);

  // Track `track` takes its sound from unsigned 8-bit mono samples at `rate`
  // (held by the caller until the end). kNotConvertible, kNoMemory.
  Outcome UseMonoSamples(int track, std::span<const uint8_t> samples, int rate);
  // Encodes that sound until it reaches `end` (in its encoder's samples)
  // or runs out; the last frame is shorter where the encoder takes it, else
  // filled with silence.
  Outcome WriteSamplesUntil(int track, int64_t end);
  // The sound encoder of track `track` emptied.
  Outcome EndSound(int track);

  // Writes the file's trailer. kTrailerNotWritten.
  Outcome Finish();
  // Closes the file. kFileNotClosed.
  Outcome Close();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace media
