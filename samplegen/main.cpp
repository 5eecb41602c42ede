// samplegen: writes the project's sample material.
//   samplegen pictures DIR PREFIX COUNT [WIDTH HEIGHT]   DIR/PREFIX0000.bmp …
//   samplegen wave FILE SECONDS [CHANNELS BITS [RATE]]
//   samplegen video FILE [SECONDS [WIDTH HEIGHT]]       (built with FFmpeg's libraries)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "samplegen/samplegen.h"
#ifdef SAMPLEGEN_VIDEO
#include "samplegen/video_clip.h"
#endif
#include "shell/text.h"
#include "shell/whole_file.h"

namespace {

// Turns a command line into sample files: a numbered BMP series, a WAVE file or a video clip. main
// picks the branch by the first word, checks the numbers and hands over to Save or WriteVideo,
// whose result becomes the exit status: 0 for success, 1 for a failure to write, 2 from Usage for
// arguments it refuses. The pictures of the BMP series and the video come from the same
// SamplePicture.
int Usage() {
  std::fputs(
      "usage: samplegen pictures DIR PREFIX COUNT [WIDTH HEIGHT]\n"
      "       samplegen wave FILE SECONDS [CHANNELS BITS [RATE]]\n"
      "       samplegen video FILE [SECONDS [WIDTH HEIGHT]]\n"
      "Writes an animated 24-bit BMP series PREFIX0000.bmp ... (default 184 x 138),\n"
      "a PCM WAVE file (default 1 channel, 16 bits, 15700 Hz), or a video file of\n"
      "the same pictures at 30 a second with a stereo sound track at 44100 Hz\n"
      "(default 5 seconds, 320 x 180; MPEG-4 part 2, and AAC sound in .mp4/.mov,\n"
      "16-bit PCM otherwise; the container follows the name: .mp4, .mkv, .avi ...).\n",
      stderr);
  return 2;
}

int Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string message = shell::SaveWholeFile(path, bytes.data(), static_cast<int32_t>(bytes.size()));
  if (!message.empty()) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), message.c_str());
    return 1;
  }
  return 0;
}

constexpr double kVideoSeconds = 5;
constexpr double kLongestVideo = 600;
constexpr int kVideoWidth = 320, kVideoHeight = 180;
constexpr int kVideoRate = 30;
constexpr int kVideoSoundRate = 44100;

int WriteVideo(const std::string& path, double seconds, int w, int h) {
#ifdef SAMPLEGEN_VIDEO
  samplegen::VideoClipPlan plan;
  plan.width = w;
  plan.height = h;
  // The count is cut to whole frames: 2.25 s × 30 = 67.5 gives 67, while the sound keeps its full
  // 2250 ms.
  plan.frame_times = samplegen::EvenFrameTimes(kVideoRate, 1, static_cast<int>(seconds * kVideoRate));
  plan.sound_rate = kVideoSoundRate;
  plan.sound_channels = 2;
  plan.sound_ms = static_cast<int64_t>(seconds * 1000);
  const bool mp4_family = shell::EndsWithIgnoringCase(path, ".mp4") || shell::EndsWithIgnoringCase(path, ".mov") ||
                          shell::EndsWithIgnoringCase(path, ".m4v");
  plan.sound_codec = mp4_family ? "aac" : "pcm_s16le";
  std::vector<samplegen::Rgb> picture;
  // Overwrites rgb in place, so the caller must hand it over with room for width × height × 3
  // bytes.
  plan.draw = [&](int n, int width, int height, std::vector<uint8_t>& rgb) {
    picture = samplegen::SamplePicture(n, width, height);
    for (size_t i = 0; i < picture.size(); ++i) {
      rgb[3 * i] = picture[i].r;
      rgb[3 * i + 1] = picture[i].g;
      rgb[3 * i + 2] = picture[i].b;
    }
  };
  const std::string message = samplegen::WriteVideoClip(path, plan);
  if (!message.empty()) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
  }
  return 0;
#else
  (void)seconds;
  (void)w;
  (void)h;
  std::fprintf(stderr, "%s: this samplegen was built without FFmpeg's libraries (scripts/install_deps.sh video)\n",
               path.c_str());
  return 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "pictures") == 0) {
    std::string folder = argv[2], prefix = argv[3];
    int count = std::atoi(argv[4]);
    // The size counts only as a pair: with a width alone both defaults stay.
    int w = argc >= 7 ? std::atoi(argv[5]) : 184, h = argc >= 7 ? std::atoi(argv[6]) : 138;
    // atoi gives 0 for text that is no number, which the lower limits refuse.
    if (count < 1 || count > 10000 || w < 1 || h < 1 || w > 4096 || h > 4096) return Usage();
    for (int i = 0; i < count; ++i) {
      auto bmp = samplegen::EncodeBmp(w, h, samplegen::SamplePicture(i, w, h));
      // Stops at the first picture that cannot be saved; those before it stay in the folder.
      if (int status = Save(folder + "/" + prefix + shell::FrameNumberText(i) + ".bmp", bmp)) return status;
    }
    return 0;
  }
  if (argc >= 4 && std::strcmp(argv[1], "wave") == 0) {
    double seconds = std::atof(argv[3]);
    // Channels and bits are read together or not at all, so a lone channel count is ignored; the
    // rate needs both before it.
    int channels = argc >= 6 ? std::atoi(argv[4]) : 1, bits = argc >= 6 ? std::atoi(argv[5]) : 16;
    int rate = argc >= 7 ? std::atoi(argv[6]) : 15700;
    if (seconds <= 0 || seconds > 3600 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) ||
        rate < 1000 || rate > 200000) {
      return Usage();
    }
    return Save(argv[2], samplegen::SampleWave(static_cast<int64_t>(seconds * rate), channels, bits, rate));
  }
  if (argc >= 3 && std::strcmp(argv[1], "video") == 0) {
    const double seconds = argc >= 4 ? std::atof(argv[3]) : kVideoSeconds;
    const int w = argc >= 6 ? std::atoi(argv[4]) : kVideoWidth, h = argc >= 6 ? std::atoi(argv[5]) : kVideoHeight;
    // Sides must be even, so 320 × 180 passes and 321 × 180 brings the usage text. A time that is
    // no number reads as 0 and is refused.
    if (seconds <= 0 || seconds > kLongestVideo || w < 2 || h < 2 || w > 4096 || h > 4096 || w % 2 != 0 || h % 2 != 0) {
      return Usage();
    }
    return WriteVideo(argv[2], seconds, w, h);
  }
  // Reached by an unknown first word and by a known one with too few arguments.
  return Usage();
}
