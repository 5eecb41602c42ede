// reelmake_bench [SECONDS [WIDTH HEIGHT [pictures|search]]]: on a clip of the
// sample pictures (default 10 s of 640 x 360 at 30 a second, H.264 where
// libavcodec has libx264, else MPEG-4 part 2), measures
//   1. decoding alone, then decoding and scaling to the 256 x 144 pictures
//      (the pictures' BMP bytes made, not written): pictures a second; then
//      the pictures stage (the BMP files written too) on one thread and on
//      one for each processor this process may use, best of three each, and
//      whether the two gave the same bytes (run it under taskset -c 0-3 for
//      four processors);
//   2. (not with "pictures" or "search") reelmake's whole run at the largest
//      picture (--rate off) against its stages run one after the other on
//      the same pictures (pictures written, picbake, reelpack, tonecast,
//      bankcut), each timed;
//   3. (not with "pictures") the size search (the default --rate 15) on
//      three clips of the same length and size — the sample pictures, a slow
//      pan over a detailed picture, and shapes that move all over — against
//      one build of the size it chose (--size of it, --rate off), each run
//      timed whole, the best of two.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unistd.h>

#include "bankcut/split_run.h"
#include "media/input.h"
#include "media/output.h"
#include "picbake/conversion_run.h"
#include "reelmake/clip_reader.h"
#include "reelmake/clip_time.h"
#include "reelmake/make_run.h"
#include "reelmake/mono_wave.h"
#include "reelpack/build_run.h"
#include "samplegen/samplegen.h"
#include "samplegen/video_clip.h"
#include "shell/fake_port.h"
#include "shell/processors.h"
#include "shell/text.h"
#include "format/movie.h"
#include "shell/whole_file.h"
#include "shell/work_memory.h"
#include "tonecast/sound_run.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

int Fail(const std::string& message) {
  std::fprintf(stderr, "reelmake_bench: %s\n", message.c_str());
  return 1;
}

// Decodes every frame of the first video stream and nothing else, as
// reelmake's clip reader decodes.
std::string DecodeOnly(const std::string& path, int64_t& frames) {
  frames = 0;
  media::Input input;
  if (!input.Open(path).ok()) return "cannot open " + path;
  const int stream = input.BestStream(media::StreamKind::kVideo);
  if (stream < 0 || !input.OpenDecoder(stream, {.strict = true, .most_pixels = 0}).ok()) return "cannot decode " + path;
  const media::Outcome decoded = input.Decode([&](media::Frame&) {
    ++frames;
    return true;
  });
  return decoded.ok() ? std::string() : path + ": " + decoded.reason;
}

// A hash of every picture's bytes, in order.
uint64_t HashOf(uint64_t hash, const std::vector<uint8_t>& bytes) {
  const size_t picture = std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return (hash ^ picture) * 0x100000001b3ULL;
}

// The pictures stage as the run has it: every picture decoded, scaled and
// written as its BMP file into folder, on `threads` threads; the best of
// three runs, and the hash of the pictures' bytes.
std::string TimePicturesStage(const std::string& clip, const reelmake::ClipFacts& facts,
                              const reelmake::PictureGeometry& geometry, int threads, const fs::path& folder,
                              double& best, uint64_t& hash) {
  best = 1e9;
  for (int round = 0; round < 3; ++round) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    uint64_t sum = 0xcbf29ce484222325ULL;
    reelmake::PicturesTaken taken;
    const Clock::time_point start = Clock::now();
    const std::string message = reelmake::TakePictures(
        clip, facts, {geometry, 0, format::kMaxFrames, threads},
        [&](int64_t n, const std::vector<uint8_t>& bmp) {
          sum = HashOf(sum, bmp);
          const std::string path = (folder / ("frame" + shell::FrameNumberText(static_cast<int>(n)) + ".bmp")).string();
          return shell::SaveWholeFile(path, bmp.data(), static_cast<int32_t>(bmp.size()));
        },
        {}, taken);
    if (!message.empty()) return message;
    best = std::min(best, Since(start));
    hash = sum;
  }
  return {};
}

void PutRgb(std::vector<uint8_t>& rgb, size_t at, double r, double g, double b) {
  rgb[3 * at] = static_cast<uint8_t>(std::clamp(r, 0.0, 255.0));
  rgb[3 * at + 1] = static_cast<uint8_t>(std::clamp(g, 0.0, 255.0));
  rgb[3 * at + 2] = static_cast<uint8_t>(std::clamp(b, 0.0, 255.0));
}

void DrawSample(int n, int w, int h, std::vector<uint8_t>& rgb) {
  const std::vector<samplegen::Rgb> picture = samplegen::SamplePicture(n, w, h);
  for (size_t i = 0; i < picture.size(); ++i) PutRgb(rgb, i, picture[i].r, picture[i].g, picture[i].b);
}

// A detailed picture (waves of colour at several scales) moving two pixels
// to the left a frame: a slow pan over a photograph.
void DrawPan(int n, int w, int h, std::vector<uint8_t>& rgb) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double u = x + 2.0 * n, v = y;
      const double fine = std::sin(u * 0.21) * std::cos(v * 0.17), coarse = std::sin(u * 0.013 + v * 0.021);
      PutRgb(rgb, static_cast<size_t>(y) * w + x, 128 + 70 * coarse + 40 * fine, 110 + 60 * std::cos(u * 0.031) + 30 * fine,
             90 + 80 * std::sin(v * 0.027 - u * 0.007));
    }
  }
}

// Discs of colour crossing the frame in all directions at several speeds
// over a background that shifts its colours: every part of the picture moves.
void DrawBusy(int n, int w, int h, std::vector<uint8_t>& rgb) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      PutRgb(rgb, static_cast<size_t>(y) * w + x, 60 + 50 * std::sin(x * 0.02 + n * 0.05), 60 + 50 * std::sin(y * 0.03 - n * 0.04),
             80 + 40 * std::sin((x + y) * 0.01 + n * 0.03));
    }
  }
  for (int disc = 0; disc < 24; ++disc) {
    const double speed = 1.5 + disc % 5, angle = disc * 0.7;
    const double cx = std::fmod(w / 2.0 + std::cos(angle) * speed * n + 1e4 * w, w);
    const double cy = std::fmod(h / 2.0 + std::sin(angle) * speed * n + 1e4 * h, h);
    const double radius = h / 14.0 + disc % 4 * h / 40.0;
    for (int y = std::max(0, static_cast<int>(cy - radius)); y < std::min(h, static_cast<int>(cy + radius) + 1); ++y) {
      for (int x = std::max(0, static_cast<int>(cx - radius)); x < std::min(w, static_cast<int>(cx + radius) + 1); ++x) {
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) continue;
        PutRgb(rgb, static_cast<size_t>(y) * w + x, 40 + disc * 9 % 200, 250 - disc * 13 % 200, 60 + disc * 29 % 190);
      }
    }
  }
}

// A reelmake run over a clip, timed whole: the best of two.
std::string TimeMake(const reelmake::MakeSettings& settings, double& seconds, reelmake::MadeMovie& made) {
  seconds = 1e9;
  for (int round = 0; round < 2; ++round) {
    shell::FakePort port;
    shell::Tool tool("reelmake", shell::kSmallProgramWorkSlots, port);
    std::string summary;
    const Clock::time_point start = Clock::now();
    if (reelmake::RunMake(settings, tool, summary, nullptr, &made) != shell::RunOutcome::kSucceeded) return port.LastText();
    seconds = std::min(seconds, Since(start));
  }
  return {};
}

// 3. The size search against one build of the size it chose, on three clips.
int TimeSizeSearch(const fs::path& work, samplegen::VideoClipPlan plan) {
  struct Drawn {
    const char* name;
    std::function<void(int, int, int, std::vector<uint8_t>&)> draw;
  };
  const Drawn clips[] = {{"sample", DrawSample}, {"pan", DrawPan}, {"busy", DrawBusy}};
  double worst = 0;
  for (const Drawn& drawn : clips) {
    const std::string clip = (work / (std::string(drawn.name) + "-search.mp4")).string();
    plan.draw = drawn.draw;
    std::string message = samplegen::WriteVideoClip(clip, plan);
    if (!message.empty()) return Fail(message);
    reelmake::MakeSettings settings;
    settings.video = clip;
    settings.output_folder = (work / (std::string(drawn.name) + "-searched")).string();
    double searched = 0, built = 0;
    reelmake::MadeMovie chosen, one;
    message = TimeMake(settings, searched, chosen);
    if (!message.empty()) return Fail(message);
    settings.output_folder = (work / (std::string(drawn.name) + "-built")).string();
    settings.rate = 0;
    settings.fit = reelmake::Fit::kForced;
    settings.forced_width = chosen.geometry.width;
    settings.forced_height = chosen.geometry.height;
    message = TimeMake(settings, built, one);
    if (!message.empty()) return Fail(message);
    worst = std::max(worst, searched / built);
    std::printf("size search, %-7s %7.3f s for %d x %d after %d tries (%lld frames kept); one build of it %6.3f s "
                "(%lld kept): %.2f times\n",
                (std::string(drawn.name) + ":").c_str(), searched, chosen.geometry.width, chosen.geometry.height,
                chosen.sizes_tried, static_cast<long long>(chosen.kept_frames), built,
                static_cast<long long>(one.kept_frames), searched / built);
  }
  std::printf("size search: at most %.2f times one build of the size chosen\n", worst);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
  const int width = argc > 3 ? std::atoi(argv[2]) : 640, height = argc > 3 ? std::atoi(argv[3]) : 360;
  const bool pictures_only = argc > 4 && std::string(argv[4]) == "pictures";
  const bool search_only = argc > 4 && std::string(argv[4]) == "search";
  if (seconds <= 0 || seconds > 120 || width < 16 || height < 16 || width % 2 || height % 2 ||
      (argc > 4 && !pictures_only && !search_only)) {
    std::fputs("usage: reelmake_bench [SECONDS [WIDTH HEIGHT [pictures|search]]]\n", stderr);
    return 2;
  }
  const fs::path work = fs::temp_directory_path() / ("reelmake_bench." + std::to_string(::getpid()));
  fs::create_directories(work);
  const std::string clip = (work / "clip.mp4").string();

  samplegen::VideoClipPlan plan;
  plan.width = width;
  plan.height = height;
  plan.frame_times = samplegen::EvenFrameTimes(30, 1, static_cast<int>(seconds * 30));
  plan.sound_rate = 44100;
  plan.sound_ms = static_cast<int64_t>(seconds * 1000);
  plan.sound_codec = "aac";
  plan.video_codec = media::HasEncoder("libx264") ? "libx264" : "mpeg4";
  plan.draw = DrawSample;
  std::string message = samplegen::WriteVideoClip(clip, plan);
  if (!message.empty()) return Fail(message);
  std::printf("clip: %.1f s of %d x %d at 30 a second, %s with AAC sound\n", seconds, width, height, plan.video_codec.c_str());
  if (search_only) {
    const int status = TimeSizeSearch(work, plan);
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return status;
  }

  // 1. Decoding alone, then decoding and scaling.
  int64_t frames = 0;
  Clock::time_point start = Clock::now();
  message = DecodeOnly(clip, frames);
  if (!message.empty()) return Fail(message);
  const double decode_seconds = Since(start);
  reelmake::ClipFacts facts;
  message = reelmake::ProbeClip(clip, facts);
  reelmake::PictureGeometry geometry;
  if (message.empty()) message = reelmake::ChoosePictureGeometry(facts.width, facts.height, facts.shape, reelmake::Fit::kContain, 0, 0, geometry);
  if (!message.empty()) return Fail(message);
  reelmake::PicturesTaken taken;
  start = Clock::now();
  message = reelmake::TakePictures(clip, facts, {geometry, 0, format::kMaxFrames},
                                   [](int64_t, const std::vector<uint8_t>&) { return std::string(); }, {}, taken);
  if (!message.empty()) return Fail(message);
  const double scale_seconds = Since(start);
  std::printf("decoding alone:            %6.3f s, %7.1f frames a second (%lld frames)\n", decode_seconds,
              static_cast<double>(frames) / decode_seconds, static_cast<long long>(frames));
  std::printf("decoding and scaling:      %6.3f s, %7.1f pictures a second (%lld pictures of %d x %d)\n", scale_seconds,
              static_cast<double>(taken.pictures) / scale_seconds, static_cast<long long>(taken.pictures), geometry.width,
              geometry.height);
  const int processors = shell::UsableProcessorCount();
  double one_thread = 0, all_threads = 0;
  uint64_t one_hash = 0, all_hash = 0;
  message = TimePicturesStage(clip, facts, geometry, 1, work / "stage", one_thread, one_hash);
  if (message.empty()) message = TimePicturesStage(clip, facts, geometry, processors, work / "stage", all_threads, all_hash);
  if (!message.empty()) return Fail(message);
  std::printf("pictures stage, 1 thread:  %6.3f s (best of 3, BMP files written)\n", one_thread);
  std::printf("pictures stage, %2d threads: %5.3f s, %.2f times faster, %s\n", processors, all_threads,
              one_thread / all_threads, one_hash == all_hash ? "the same bytes" : "DIFFERENT BYTES");

  if (pictures_only) {
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
  }

  // 2. The whole run against its stages one by one.
  shell::FakePort port;
  shell::Tool tool("reelmake", shell::kSmallProgramWorkSlots, port);
  reelmake::MakeSettings settings;
  settings.video = clip;
  settings.output_folder = (work / "whole").string();
  settings.rate = 0;  // the largest picture, as the stages below make it
  std::string summary;
  start = Clock::now();
  if (reelmake::RunMake(settings, tool, summary) != shell::RunOutcome::kSucceeded) return Fail(port.LastText());
  const double whole = Since(start);

  const fs::path parts = work / "parts";
  for (const char* sub : {"pictures", "screens", "movie"}) fs::create_directories(parts / sub);
  double stage[5] = {};
  start = Clock::now();
  message = reelmake::TakePictures(
      clip, facts, {geometry, 0, format::kMaxFrames},
      [&](int64_t n, const std::vector<uint8_t>& bmp) {
        const std::string path = (parts / "pictures" / ("frame" + shell::FrameNumberText(static_cast<int>(n)) + ".bmp")).string();
        return shell::SaveWholeFile(path, bmp.data(), static_cast<int32_t>(bmp.size()));
      },
      {}, taken);
  if (!message.empty()) return Fail(message);
  stage[0] = Since(start);
  shell::FakePort stage_port;
  start = Clock::now();
  {
    picbake::ConversionSettings conversion =
        picbake::ConversionOfSeries({(parts / "pictures" / "frame").string(), 0, static_cast<int32_t>(taken.pictures - 1)});
    conversion.output_folder = (parts / "screens").string();
    shell::Tool inner("picbake", shell::kFrameProgramWorkSlots, stage_port);
    if (picbake::RunConversion(conversion, inner) != shell::RunOutcome::kSucceeded) return Fail(stage_port.LastText());
  }
  stage[1] = Since(start);
  start = Clock::now();
  {
    reelpack::MovieSettings build =
        reelpack::MovieOfSeries({(parts / "screens" / "").string(), static_cast<int32_t>(taken.pictures - 1)});
    build.window_width = geometry.width;
    build.window_height = geometry.height;
    build.output_folder = (parts / "movie").string();
    shell::Tool inner("reelpack", reelpack::kWorkSlots, stage_port);
    if (reelpack::RunMovieBuild(build, inner) != shell::RunOutcome::kSucceeded) return Fail(stage_port.LastText());
  }
  stage[2] = Since(start);
  start = Clock::now();
  {
    std::vector<int16_t> samples;
    int used = 0;
    message = reelmake::TakeSound(clip, 0, 0, reelmake::SoundSamplesFor(taken.pictures), {}, samples, used);
    if (!message.empty()) return Fail(message);
    const std::vector<uint8_t> wave = reelmake::MonoWave(samples, reelmake::kSoundRate);
    const std::string wave_path = (parts / "movie" / "sound.wav").string();
    message = shell::SaveWholeFile(wave_path, wave.data(), static_cast<int32_t>(wave.size()));
    if (!message.empty()) return Fail(message);
    shell::Tool inner("tonecast", shell::kSmallProgramWorkSlots, stage_port);
    if (tonecast::RunSoundConversion(wave_path, inner) != shell::RunOutcome::kSucceeded) return Fail(stage_port.LastText());
  }
  stage[3] = Since(start);
  start = Clock::now();
  {
    shell::Tool inner("bankcut", shell::kSmallProgramWorkSlots, stage_port);
    if (bankcut::RunSplit((parts / "movie" / "mov.bin").string(), inner) != shell::RunOutcome::kSucceeded) {
      return Fail(stage_port.LastText());
    }
  }
  stage[4] = Since(start);
  double sum = 0;
  for (double s : stage) sum += s;
  std::printf("stages one by one:         %6.3f s (pictures %.3f, screens %.3f, movie %.3f, sound %.3f, pieces %.3f)\n", sum,
              stage[0], stage[1], stage[2], stage[3], stage[4]);
  std::printf("reelmake's whole run:      %6.3f s, %.2f times the stages' sum\n", whole, whole / sum);
  const int status = TimeSizeSearch(work, plan);
  std::error_code ignored;
  fs::remove_all(work, ignored);
  return status;
}
