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
#include <string>
#include <vector>

#include "bench/reelpack/bench_frames.h"
#include "reelpack/reference/plain_movie.h"
#include "reelpack/movie_builder.h"

namespace {

using Clock = std::chrono::steady_clock;
using Frames = bench_frames::Frames;
using bench_frames::LoadAverage;

struct Result {
  std::vector<uint8_t> stream, index;
  int kept = 0;
  double seconds = 0;
};

Result BuildFast(const format::WindowGeometry& g, int level, Frames frames, int count, int threads) {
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

Result BuildPlain(const format::WindowGeometry& g, int level, Frames frames, int count) {
  frames.resize(static_cast<size_t>(count));
  Clock::time_point start = Clock::now();
  reelpack::reference::Movie movie = reelpack::reference::BuildMovie(g, level, frames);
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
  std::printf("reelpack_bench: %d frames (plain: first %d) of %s\n", frames_count, plain_count,
              bench_frames::SampleSeriesSource().c_str());
  std::printf("load average at start: %s\n", LoadAverage().c_str());
  bool all_same = true;
  for (auto [w, h] : {std::pair{184, 138}, std::pair{256, 212}}) {
    Frames frames = bench_frames::SampleSeries(w, h, frames_count);
    format::WindowGeometry g = format::MakeWindowGeometry(w, h);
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
