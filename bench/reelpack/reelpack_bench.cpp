// reelpack_bench [FRAMES [BASELINE_FRAMES]]: builds movies from a natural-looking
// series (the sample pictures as picbake converts them, or mapped to a fixed
// 16-colour palette when picbake is not part of the build) with the fast search
// and encoder (2 threads and 1) and with the plain ones, at 184 × 138 and
// 256 × 212, levels 3 and 4; checks that all give the same bytes and prints
// frames per second and the ratio. The plain build runs over the first
// BASELINE_FRAMES frames (default 30), and the fast ones are timed and
// compared with it there; then the fast ones run over all FRAMES (default 120).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/reelpack/straight_movie.h"
#include "reelpack/movie_builder.h"
#include "samplegen/samplegen.h"
#include "shell/text.h"
#include "shell/whole_file.h"
#ifdef HAVE_PICBAKE_CORE
#include "picbake/conversion_run.h"
#include "shell/port.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;
using Frames = std::vector<std::vector<uint8_t>>;

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

#ifdef HAVE_PICBAKE_CORE
class QuietPort : public shell::Port {
 public:
  void ShowMessage(std::string_view text, shell::MessageIcon) override { last = std::string(text); }
  std::string last;
};

// The sample pictures through picbake's own run, read back as S05 images.
Frames MakeFrames(int w, int h, int count) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("reelpack_bench_" + std::to_string(w) + "x" + std::to_string(h));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (int i = 0; i < count; ++i) {
    auto bmp = samplegen::EncodeBmp(w, h, samplegen::SamplePicture(i, w, h));
    shell::SaveWholeFile((folder / ("clip" + shell::FrameNumberText(i) + ".bmp")).string(), bmp.data(),
                         static_cast<int32_t>(bmp.size()));
  }
  picbake::ConversionSettings settings;
  settings.source_name = (folder / "clip0000.bmp").string();
  settings.start = 0;
  settings.end = count - 1;
  settings.output_folder = folder.string();
  QuietPort port;
  shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
  if (picbake::RunConversion(settings, tool) != shell::RunOutcome::kSucceeded) {
    std::fprintf(stderr, "picbake failed: %s\n", port.last.c_str());
    std::exit(1);
  }
  Frames frames;
  for (int i = 0; i < count; ++i) {
    std::ifstream in(folder / (shell::FrameNumberText(i) + ".S05"), std::ios::binary);
    frames.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::remove_all(folder);
  return frames;
}
const char* kSource = "sample pictures converted by picbake";
#else
// The sample pictures mapped pixel by pixel to the nearest of 16 fixed colours.
Frames MakeFrames(int w, int h, int count) {
  static const int palette[16][3] = {{0, 0, 0}, {7, 7, 7}, {7, 0, 0}, {0, 7, 0}, {0, 0, 7}, {7, 7, 0},
                                     {0, 7, 7}, {7, 0, 7}, {3, 3, 3}, {5, 5, 5}, {4, 2, 1}, {2, 4, 6},
                                     {6, 4, 2}, {1, 3, 1}, {5, 1, 3}, {3, 5, 7}};
  Frames frames;
  for (int i = 0; i < count; ++i) {
    std::vector<samplegen::Rgb> picture = samplegen::SamplePicture(i, w, h);
    std::vector<uint8_t> file(reelpack::kS05MinimumBytes, 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const samplegen::Rgb& p = picture[static_cast<size_t>(y * w + x)];
        int best = 0, best_distance = 1 << 30;
        for (int k = 0; k < 16; ++k) {
          int dr = p.r - palette[k][0] * 255 / 7, dg = p.g - palette[k][1] * 255 / 7, db = p.b - palette[k][2] * 255 / 7;
          int distance = dr * dr + dg * dg + db * db;
          if (distance < best_distance) best = k, best_distance = distance;
        }
        uint8_t& byte = file[static_cast<size_t>(reelpack::kS05PixelOffset + y * 128 + x / 2)];
        byte = static_cast<uint8_t>(x % 2 ? (byte | best) : best << 4);
      }
    }
    for (int k = 0; k < 16; ++k) {
      file[static_cast<size_t>(reelpack::kS05PaletteOffset + 2 * k)] = static_cast<uint8_t>(palette[k][0] * 16 + palette[k][2]);
      file[static_cast<size_t>(reelpack::kS05PaletteOffset + 2 * k + 1)] = static_cast<uint8_t>(palette[k][1]);
    }
    frames.push_back(std::move(file));
  }
  return frames;
}
const char* kSource = "sample pictures mapped to a fixed 16-colour palette";
#endif

struct Result {
  std::vector<uint8_t> stream, index;
  int kept = 0;
  double seconds = 0;
};

Result BuildFast(const reelpack::WindowGeometry& g, int level, Frames frames, int count, int threads) {
  reelpack::MovieBuild build(threads);
  Clock::time_point start = Clock::now();
  reelpack::StartMovieBuild(build, g, level);
  std::string message;
  for (int t = 0; t < count; ++t) {
    reelpack::AddMovieFrame(build, t, frames[static_cast<size_t>(t)], [](int, int64_t) { return true; }, message);
  }
  int32_t index_length = reelpack::FinishMovieIndex(build);
  Result result;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.stream.assign(build.stream.data, build.stream.data + build.position);
  result.index.assign(build.index.begin(), build.index.begin() + index_length);
  result.kept = build.entry_count;
  return result;
}

Result BuildPlain(const reelpack::WindowGeometry& g, int level, Frames frames, int count) {
  frames.resize(static_cast<size_t>(count));
  Clock::time_point start = Clock::now();
  straight::Movie movie = straight::BuildMovie(g, level, frames);
  Result result;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.stream = std::move(movie.stream);
  result.index = std::move(movie.index);
  result.kept = movie.kept;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  int frames_count = argc > 1 ? std::atoi(argv[1]) : 120;
  int plain_count = argc > 2 ? std::atoi(argv[2]) : 30;
  if (frames_count < 1 || plain_count < 1 || frames_count > 8000) {
    std::fputs("usage: reelpack_bench [FRAMES [BASELINE_FRAMES]]\n", stderr);
    return 2;
  }
  if (plain_count > frames_count) plain_count = frames_count;
  std::printf("reelpack_bench: %d frames (plain: first %d) of %s\n", frames_count, plain_count, kSource);
  std::printf("load average at start: %s\n", LoadAverage().c_str());
  bool all_same = true;
  for (auto [w, h] : {std::pair{184, 138}, std::pair{256, 212}}) {
    Frames frames = MakeFrames(w, h, frames_count);
    reelpack::WindowGeometry g = reelpack::MakeWindowGeometry(w, h);
    for (int level : {3, 4}) {
      Result plain = BuildPlain(g, level, frames, plain_count);
      Result fast_same = BuildFast(g, level, frames, plain_count, 2);
      Result single_same = BuildFast(g, level, frames, plain_count, 1);
      bool same = fast_same.stream == plain.stream && fast_same.index == plain.index &&
                  single_same.stream == plain.stream && single_same.index == plain.index;
      Result fast = BuildFast(g, level, frames, frames_count, 2);
      Result single = BuildFast(g, level, frames, frames_count, 1);
      same = same && fast.stream == single.stream && fast.index == single.index;
      all_same = all_same && same;
      double plain_fps = plain_count / plain.seconds;
      double fast_same_fps = plain_count / fast_same.seconds;
      double single_same_fps = plain_count / single_same.seconds;
      std::printf(
          "%3d x %3d level %d, first %d frames: plain %6.2f frames/s | fast, 2 threads %7.2f frames/s (x%.1f) | "
          "fast, 1 thread %7.2f frames/s (x%.1f)\n",
          w, h, level, plain_count, plain_fps, fast_same_fps, fast_same_fps / plain_fps, single_same_fps,
          single_same_fps / plain_fps);
      std::printf("%3d x %3d level %d, all %d frames: fast, 2 threads %7.2f frames/s | fast, 1 thread %7.2f frames/s"
                  " | kept %d, stream %zu bytes | same bytes: %s\n",
                  w, h, level, frames_count, frames_count / fast.seconds, frames_count / single.seconds, fast.kept,
                  fast.stream.size(), same ? "yes" : "NO");
      std::fflush(stdout);
    }
  }
  std::printf("load average at end: %s\n", LoadAverage().c_str());
  return all_same ? 0 : 1;
}
