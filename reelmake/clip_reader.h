// Reading a video file through FFmpeg's libraries: what it holds (probe),
// its pictures at 30 a second of clip time scaled to the movie's picture
// size (libavformat, libavcodec, libswscale), and one of its sound tracks
// mixed to mono at 15,700 samples a second (libswresample). A picture file
// (PNG, JPEG, BMP ..., whatever the libraries' image readers open, known by
// its content, whatever its name) is a still: the same picture all along.
//
// Every failure is one message naming the file and the reason.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "media/picture_scaler.h"
#include "reelmake/mono_wave.h"
#include "reelmake/picture_geometry.h"

namespace reelmake {

// A sound track of the file, as the summary names it.
struct SoundTrack {
  int stream = -1;       // the stream's index in the file
  std::string codec;     // "aac", "pcm_s16le" ...
  int channels = 0;      // 0 when the file does not say
  std::string language;  // the file's language tag ("jpn", "eng" ...), "" when it has none
  std::string title;     // "" when it has none
};

struct ClipFacts {
  int width = 0, height = 0;  // of the video's frames
  PixelShape shape;           // the file's sample aspect ratio (1:1 when it says none)
  int64_t origin = 0;         // clip time 0: the file's start time, microseconds
  int64_t length = -1;        // clip time at which the video ends; -1 when the file does not say
  double frames_per_second = 0;  // as the file states it (average), 0 when unknown
  std::string video_codec;
  bool has_sound = false;
  // A picture file rather than a video: it has no length of its own (length
  // -1), and every picture taken from it is the same.
  bool still = false;
  std::vector<SoundTrack> sound_tracks;  // in file order: track 1 is the first
  int default_sound = 0;  // the track the file marks as its default (libavformat's best choice); 0: no sound
};

// Opens the file and finds its video stream and its sound tracks. Messages
// for a missing or empty file, a file that is not a video (or too damaged to
// open), no video stream, a video stream without a decoder and frames of
// more pixels than 8K UHD (7680 x 4320), which are never decoded.
std::string ProbeClip(const std::string& path, ClipFacts& facts);

// The highest track number --audio takes.
inline constexpr int kMostSoundTrack = 99;

// The sound track that `track` asks for (1 = the first in file order; 0: the
// one the file marks as its default) as its number from 1, 0 when the clip
// has no sound and none was asked for. A number beyond the tracks is a
// message naming the file and how many sound tracks it has.
std::string ChooseSoundTrack(const std::string& path, const ClipFacts& facts, int track, int& chosen);

// What to take of the clip.
struct PictureRequest {
  PictureGeometry geometry;
  int64_t from = 0;   // clip time of picture 0 (the clip's start plus --start), microseconds
  int64_t limit = 0;  // pictures wanted at most
  // Threads for decoding and scaling: 0, one for each processor this program
  // may use; 1, all on the calling thread. The pictures are the same on any
  // number.
  int threads = 0;
  // Picture 0 is the first frame found at or before `from` (where the file
  // seeks to a key frame, the frames before `from` are then not decoded
  // only to be dropped): the size search's samples, which need a stretch of
  // the clip, not an exact one.
  bool start_at_frame = false;
};

// Receives picture `number` as the bytes of a 24-bit BMP file; a non-empty
// text stops the reading with that text.
using PictureSink = std::function<std::string(int64_t number, const std::vector<uint8_t>& bmp)>;
// Told the share of the work done (0..1); false stops the reading with
// "中止しました".
using ShareDone = std::function<bool(double share)>;

struct PicturesTaken {
  int64_t pictures = 0;  // given to the sink
  int64_t frames = 0;    // decoded
  int64_t end = 0;       // clip time where the video ended (last frame plus its duration)
};

// Decodes the first video stream and gives each picture to the sink in
// order, on the calling thread. With two threads or more the video is cut
// at its key frames and its segments are decoded and scaled side by side
// (media/key_frame_segments.h); a sample that starts at a key frame
// (start_at_frame) is decoded on a thread of its own and scaled beside it.
// The pictures are the same on any number of threads. A damaged
// stream (the decoder or the reader reports an error) ends with a message
// naming the file and the clip time, after the pictures before the damage.
// A still gives its picture `limit` times (request.from does not matter).
std::string TakePictures(const std::string& path, const ClipFacts& facts, const PictureRequest& request,
                         const PictureSink& sink, const ShareDone& progress, PicturesTaken& taken);

// Scales a picture's BMP file (24-bit, bottom-up, as TakePictures gives
// them) of from_width × from_height to width × height by area averaging:
// the size search decodes its samples once and tries them at several sizes.
class PictureResizer {
 public:
  PictureResizer() = default;
  PictureResizer(const PictureResizer&) = delete;
  PictureResizer& operator=(const PictureResizer&) = delete;
  std::string Scale(const std::vector<uint8_t>& bmp, int from_width, int from_height, int width, int height,
                    std::vector<uint8_t>& scaled);

 private:
  media::BgrResizer resizer_;
};

// Sound track `track` (as ChooseSoundTrack reads it) from clip time `from`
// on, mixed to mono, at 15,700 samples a second, 16-bit: exactly `count`
// samples, cut or padded with silence. used is the track's number, 0 (and
// the samples silence) when the file has no sound.
std::string TakeSound(const std::string& path, int track, int64_t from, int64_t count, const ShareDone& progress,
                      std::vector<int16_t>& samples, int& used);

}  // namespace reelmake
