// The movie as a video file: one video frame for every tick (60 frames a
// second, so every kept frame starts on the tick the player shows it), the
// screen at double size (512 × 424, yuv420p), H.264 when FFmpeg's libavcodec
// has libx264, else MPEG-4 part 2; with the sound (wav.bin: unsigned 8-bit
// mono at 15,700 samples a second) resampled to AAC at 48,000 samples a
// second, as far as the picture lasts. The container is MP4 whatever the name.
//
// The file is written under a temporary name beside the target
// (".NAME.partXXXXXX") and takes the target's name only when it is complete;
// an abandoned or failed video removes it, and a second stop request, which
// ends the program at once, removes it too (shell/stop_signals.h).
//
// A build without FFmpeg's libraries has no video: VideoOutputAvailable() is
// false and every call gives kNoVideoSupport.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/wave.h"
#include "reelplay/screen_picture.h"

namespace reelplay {

inline constexpr std::string_view kNoVideoSupport =
    "this reelplay was built without FFmpeg's libraries (libavformat, libavcodec, libswscale, libswresample): it "
    "writes no video";
inline constexpr int kVideoFramesPerSecond = 60;  // one a tick
inline constexpr int kSoundSamplesPerSecond = format::kSoundRate;  // wav.bin
inline constexpr int kVideoSoundSamplesPerSecond = 48000;

bool VideoOutputAvailable();

class MovieVideo {
 public:
  MovieVideo();
  ~MovieVideo();  // abandons a video not finished
  MovieVideo(const MovieVideo&) = delete;
  MovieVideo& operator=(const MovieVideo&) = delete;

  // Starts the video of a picture `ticks` ticks long at path, with the sound
  // (may be empty: no sound track).
  std::string Open(const std::string& path, std::span<const uint8_t> sound, int64_t ticks);
  // The screen during the next tick.
  std::string AddTick(const ScreenPicture& picture);
  // Ends the encoding and gives the file its name; "中止しました" when a stop
  // request came meanwhile (the video is not kept), and stopped() is then true.
  std::string Finish();
  bool stopped() const { return stopped_; }
  // Drops the video under way: nothing is left behind.
  void Abandon();

  std::string codec_name() const;  // the video encoder used
  int64_t ticks_added() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::string codec_;
  int64_t ticks_added_ = 0;
  bool stopped_ = false;
};

// What a video file holds, read back with libavformat (each video frame decoded and counted).
struct VideoProbe {
  int width = 0, height = 0;
  int64_t video_frames = 0;
  double video_seconds = 0;  // the video stream's duration
  double frames_per_second = 0;
  bool has_sound = false;
  double sound_seconds = 0;
  std::string video_codec, sound_codec;
  // The pictures of the video frames asked for (by number from 0), as red,
  // green, blue bytes of width × height; empty for a frame the file lacks.
  std::vector<std::vector<uint8_t>> samples;
};
std::string ProbeVideo(const std::string& path, VideoProbe& probe, const std::vector<int64_t>& sample_frames = {});

}  // namespace reelplay
