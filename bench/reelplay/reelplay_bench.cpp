// reelplay_bench [FRAMES [REPEATS]]: the sample pictures at 256 × 212 (as
// picbake converts them when it is part of the build) built into a movie by
// reelpack (level 3, one thread), then
//   1. decoding alone: the movie of FRAMES frames (default 200) decoded
//      REPEATS times (default 20) with reelpack's decoder, and with reelplay's
//      playback (the decoder and the timing of every kept frame), on one thread;
//   2. a 40-frame movie: the time reelpack took to build it against the time
//      reelplay takes to decode it into a PNG file per kept frame (the whole
//      run: reading the files, both passes, encoding and writing the PNGs).
// Prints what it measured: kept frames a second of wall-clock and processor time.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/reelpack/bench_frames.h"
#include "reelpack/movie_builder.h"
#include "format/movie_decoder.h"
#include "reelplay/movie_playback.h"
#include "reelplay/play_run.h"
#include "shell/fake_port.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 256, kHeight = 212, kLevel = 3;
constexpr int kPngFrames = 40;

struct Movie {
  std::vector<uint8_t> stream, index;
  int kept = 0;
  double seconds = 0;
};

// reelpack's build of the first `count` frames, in memory.
Movie Build(bench_frames::Frames frames, int count) {
  const format::WindowGeometry g = format::MakeWindowGeometry(kWidth, kHeight);
  reelpack::MovieBuild build(1);
  const Clock::time_point start = Clock::now();
  reelpack::StartMovieBuild(build, g, kLevel);
  std::string message;
  for (int t = 0; t < count; ++t) {
    reelpack::AddMovieFrame(build, t, frames[static_cast<size_t>(t)], [](int, int64_t) { return true; }, message);
  }
  const int32_t index_length = reelpack::FinishMovieIndex(build);
  Movie movie;
  movie.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  movie.stream.assign(build.stream.data, build.stream.data + build.position);
  movie.index.assign(build.index.begin(), build.index.begin() + index_length);
  movie.kept = build.entry_count;
  return movie;
}

struct Timing {
  double wall = 0, processor = 0;
};

template <typename Work>
Timing Measure(Work work) {
  const std::clock_t processor_start = std::clock();
  const Clock::time_point start = Clock::now();
  work();
  return {std::chrono::duration<double>(Clock::now() - start).count(),
          static_cast<double>(std::clock() - processor_start) / CLOCKS_PER_SEC};
}

void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  const int frames_count = argc > 1 ? std::atoi(argv[1]) : 200;
  const int repeats = argc > 2 ? std::atoi(argv[2]) : 20;
  if (frames_count < kPngFrames || frames_count > 8000 || repeats < 1) {
    std::fputs("usage: reelplay_bench [FRAMES (40..8000) [REPEATS]]\n", stderr);
    return 2;
  }
  std::printf("reelplay_bench: %d x %d frames of %s\n", kWidth, kHeight, bench_frames::SampleSeriesSource().c_str());
  std::printf("load average at start: %s\n", bench_frames::LoadAverage().c_str());
  const bench_frames::Frames frames = bench_frames::SampleSeries(kWidth, kHeight, frames_count);

  // 1. Decoding alone.
  const Movie movie = Build(frames, frames_count);
  std::printf("movie: %d frames built by reelpack in %.2f s, %d kept, stream %zu bytes\n", frames_count, movie.seconds,
              movie.kept, movie.stream.size());
  int decoded = 0;
  bool failed = false;
  const Timing raw = Measure([&] {
    for (int r = 0; r < repeats; ++r) {
      format::MovieDecoder decoder;
      format::DecodedFrame frame;
      failed = failed || !format::StartMovieDecoding(movie.stream, movie.index, kHeight, decoder).empty();
      while (!failed && !format::MovieDecodingDone(decoder)) {
        failed = !format::DecodeNextFrame(decoder, frame).empty();
        ++decoded;
      }
    }
  });
  reelplay::MovieFiles files;
  files.index_path = "IDX00.DAT";
  files.index = movie.index;
  files.movie.present = true;
  files.movie.paths = {"mov.bin"};
  files.movie.bytes = movie.stream;
  int played = 0;
  const Timing playback = Measure([&] {
    for (int r = 0; r < repeats; ++r) {
      reelplay::PlayedMovie result;
      failed = failed || !reelplay::PlayMovie(files, result, {}).empty();
      played += static_cast<int>(result.frames.size());
    }
  });
  if (failed) {
    std::puts("decoding FAILED");
    return 1;
  }
  std::printf("decoding alone, %d x %d kept frames: reelpack's decoder %8.0f frames/s (processor %8.0f) | "
              "reelplay's playback %8.0f frames/s (processor %8.0f) | goal 2000\n",
              repeats, movie.kept, decoded / raw.wall, decoded / raw.processor, played / playback.wall,
              played / playback.processor);

  // 2. A 40-frame movie: reelpack's build against reelplay's PNG frames.
  const Movie small = Build(frames, kPngFrames);
  std::string folder = (std::filesystem::temp_directory_path() / "reelplay_bench.XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::filesystem::path root(folder);
  Write(root / "mov.bin", small.stream);
  Write(root / "IDX00.DAT", small.index);
  shell::FakePort port;
  shell::Tool tool(reelplay::kProgramName, shell::kSmallProgramWorkSlots, port);
  reelplay::PlaySettings settings;
  settings.movie = root.string();
  settings.frames_folder = (root / "frames").string();
  std::string report;
  shell::RunOutcome outcome = shell::RunOutcome::kFailed;
  const Timing png = Measure([&] { outcome = reelplay::RunPlay(settings, tool, report); });
  uintmax_t png_bytes = 0;
  int png_files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root / "frames")) {
    png_bytes += entry.file_size();
    ++png_files;
  }
  std::filesystem::remove_all(root);
  if (outcome != shell::RunOutcome::kSucceeded) {
    std::printf("reelplay FAILED: %s\n", port.LastText().c_str());
    return 1;
  }
  std::printf("%d-frame movie (%d kept): reelpack built it in %.3f s | reelplay wrote %d PNG frames (%.0f KiB) in %.3f s "
              "(processor %.3f s), %.0f frames/s | reelplay / reelpack: %.3f\n",
              kPngFrames, small.kept, small.seconds, png_files, static_cast<double>(png_bytes) / 1024.0, png.wall,
              png.processor, png_files / png.wall, png.wall / small.seconds);
  std::printf("load average at end: %s\n", bench_frames::LoadAverage().c_str());
  return 0;
}
