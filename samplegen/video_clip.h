// Writing a small video file with FFmpeg's libraries: the pictures a
// function draws, at the times given (an even rate or any uneven one), and
// optionally sound tracks (a sweep with a beat, or steady tones). The
// container follows the file's extension (.mkv, .mp4, .avi ...).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace samplegen {

// Fills rgb (width × height × 3 bytes, top row first) with picture n.
using PictureDrawer = std::function<void(int n, int width, int height, std::vector<uint8_t>& rgb)>;

// One sound track of a clip.
struct SoundTrackPlan {
  double level = 0.4;           // the loudest sample, of full scale
  double tone_hz = 0;           // a steady tone of this frequency; 0: the sweep with a beat
  bool marked_default = false;  // the track the file marks as its default
  std::string language;         // the track's language tag ("jpn"), "" for none
  std::string title;            // "" for none
};

struct VideoClipPlan {
  int width = 64, height = 36;
  int pixel_width = 1, pixel_height = 1;  // the sample aspect ratio written
  std::vector<int64_t> frame_times;       // presentation times, milliseconds, rising
  int64_t last_frame_ms = 0;              // how long the last frame lasts; 0: as the one before
  std::string video_codec = "mpeg4";      // a libavcodec encoder name ("mpeg4", "ffv1" ...)
  int key_frame_interval = 0;             // frames from one key frame to the next; 0: the encoder's own
  int b_frames = 0;                       // frames coded after the one they lie before (open groups with MPEG-4)
  int sound_rate = 0;                     // 0: no sound track
  int sound_channels = 2;
  int64_t sound_ms = 0;                   // length of the sound track
  std::string sound_codec = "pcm_s16le";  // "aac" for .mp4
  std::vector<SoundTrackPlan> sound_tracks;  // in file order; none: one sweep at 0.4 of full scale
  PictureDrawer draw;                     // none: a grey level that rises by 4 each picture
};

// Times of `count` frames at num/den frames a second, in milliseconds.
std::vector<int64_t> EvenFrameTimes(int num, int den, int count);

// The grey level of picture n when the clip is drawn by no drawer of its own.
int GreyOfPicture(int n);

// Writes the clip; "" or a message naming the file and the reason.
std::string WriteVideoClip(const std::string& path, const VideoClipPlan& plan);

}  // namespace samplegen
