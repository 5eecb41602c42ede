// reelpack_search_bench [LEVEL5_FRAMES [LEVEL8_FRAMES [LEVEL8_FULL_FRAMES [TURNS]]]]
//
// The palette order search at 184 × 138 on the sample series, each way of it
// in the same run:
//   full   all 200 rounds, every trial combining all its planes (the search
//          without the fixed-point stop and the shared prefixes)
//   +stop  ending once every window position keeps the frame as it stands
//   +share trials reusing the planes of the prefix they share with the one before
//   both   the run's way
// Level 5: every way over the first LEVEL5_FRAMES frames (default 30) on one
// thread, TURNS times (default 3) taking turns, best and median frames per
// second; then the run's way on two threads. Level 8: the run's way and
// +stop over LEVEL8_FRAMES frames (default 8), TURNS times taking turns,
// seconds per frame; the full search is far slower and runs once over the
// first LEVEL8_FULL_FRAMES frames only (default 1; 0 leaves it out). Last,
// the longest time between two progress checks at level 10 and 256 × 212.
// Every build of the same frames must give the same bytes. Printed with the
// load average and, for each timed build, the processor time it had per wall
// second (CPU/wall: 1 = one thread ran all the time, less = it waited for a
// processor other programs held).
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/reelpack/bench_frames.h"
#include "reelpack/movie_builder.h"
#include "reelpack/search_workspace.h"

namespace {

using Clock = std::chrono::steady_clock;
using Frames = bench_frames::Frames;

constexpr int kWidth = 184, kHeight = 138;

struct Way {
  const char* name;
  reelpack::SearchOptions options;
  int threads = 1;
};
constexpr Way kFull = {"full", {.stop_at_fixed_point = false, .share_prefixes = false}};
constexpr Way kStop = {"+stop", {.stop_at_fixed_point = true, .share_prefixes = false}};
constexpr Way kShare = {"+share", {.stop_at_fixed_point = false, .share_prefixes = true}};
constexpr Way kBoth = {"both", {.stop_at_fixed_point = true, .share_prefixes = true}};
constexpr Way kBothOnTwo = {"both", {.stop_at_fixed_point = true, .share_prefixes = true}, 2};

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Build {
  std::vector<uint8_t> stream, index;
  double seconds = 0;
  double cpu_seconds = 0;
  double cpu_share = 0;        // CPU seconds per wall second: 1 = one thread ran all the time
  double rounds_per_frame = 0;  // search rounds made, on average
  double slowest_frame = 0;    // seconds
};

Build BuildMovie(const Frames& source, int count, int level, const Way& way) {
  Frames frames(source.begin(), source.begin() + count);
  reelpack::MovieBuild build(way.threads);
  build.search.options = way.options;
  reelpack::StartMovieBuild(build, format::MakeWindowGeometry(kWidth, kHeight), level);
  std::string message;
  int64_t rounds = 0;
  int last_round = -1;
  auto count_rounds = [&](int round, int64_t) {
    if (round != last_round) ++rounds;
    last_round = round;
    return true;
  };
  Build result;
  const double cpu_start = ProcessCpuSeconds();
  const Clock::time_point start = Clock::now();
  for (int t = 0; t < count; ++t) {
    const Clock::time_point frame_start = Clock::now();
    last_round = -1;
    reelpack::AddMovieFrame(build, t, frames[static_cast<size_t>(t)], count_rounds, message);
    result.slowest_frame =
        std::max(result.slowest_frame, std::chrono::duration<double>(Clock::now() - frame_start).count());
  }
  const int32_t index_length = reelpack::FinishMovieIndex(build);
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.cpu_seconds = ProcessCpuSeconds() - cpu_start;
  result.cpu_share = result.cpu_seconds / result.seconds;
  result.rounds_per_frame = static_cast<double>(rounds) / count;
  result.stream.assign(build.stream.data, build.stream.data + build.position);
  result.index.assign(build.index.begin(), build.index.begin() + index_length);
  return result;
}

bool SameBytes(const Build& a, const Build& b) { return a.stream == b.stream && a.index == b.index; }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Builds the frames each way `repeats` times, the ways taking turns; prints
// frames per second (best and median) and how each compares with the first way.
bool CompareWays(const Frames& frames, int count, int level, const std::vector<Way>& ways, int repeats) {
  std::vector<std::vector<Build>> builds(ways.size());
  for (int rep = 0; rep < repeats; ++rep) {
    for (size_t w = 0; w < ways.size(); ++w) builds[w].push_back(BuildMovie(frames, count, level, ways[w]));
  }
  bool same = true;
  double first_best = 0;
  for (size_t w = 0; w < ways.size(); ++w) {
    std::vector<double> fps, shares, cpu_ms;
    for (const Build& b : builds[w]) {
      fps.push_back(count / b.seconds);
      shares.push_back(b.cpu_share);
      cpu_ms.push_back(1000 * b.cpu_seconds / count);
      same = same && SameBytes(b, builds[0][0]);
    }
    const double best = *std::max_element(fps.begin(), fps.end());
    if (w == 0) first_best = best;
    std::printf("  level %d, %d thread%s, %-6s %8.2f frames/s best, %8.2f median (x%5.2f of %s) | CPU %7.2f ms/frame"
                " | %5.1f rounds/frame | CPU/wall %.2f-%.2f\n",
                level, ways[w].threads, ways[w].threads == 1 ? " " : "s", ways[w].name, best, Median(fps),
                best / first_best,
                ways[0].name, *std::min_element(cpu_ms.begin(), cpu_ms.end()), builds[w][0].rounds_per_frame,
                *std::min_element(shares.begin(), shares.end()), *std::max_element(shares.begin(), shares.end()));
  }
  std::printf("  same bytes: %s\n", same ? "yes" : "NO");
  std::fflush(stdout);
  return same;
}

void PrintSecondsPerFrame(const Way& way, int level, int count, const Build& b) {
  std::printf("  level %d, %d thread%s, %-6s %8.3f s/frame over %d frames (slowest %.3f s) | CPU %.3f s/frame"
              " | %5.1f rounds/frame | CPU/wall %.2f\n",
              level, way.threads, way.threads == 1 ? " " : "s", way.name, b.seconds / count, count, b.slowest_frame,
              b.cpu_seconds / count, b.rounds_per_frame, b.cpu_share);
  std::fflush(stdout);
}

// The longest wall time between two progress checks of a level 10 search
// over a 256 × 212 frame (with a band to copy, the dearest trials), over its
// first `checks` batches on one thread.
void PrintCheckInterval(int checks) {
  constexpr int kWide = 256, kTall = 212;
  const Frames frames = bench_frames::SampleSeries(kWide, kTall, 3);
  const format::WindowGeometry g = format::MakeWindowGeometry(kWide, kTall);
  std::vector<uint8_t> older(static_cast<size_t>(format::kScreenPixelBytes)), shown(older.size()), window(older.size());
  reelpack::CopyFrameWindow(g, frames[0], older.data());
  reelpack::CopyFrameWindow(g, frames[1], shown.data());
  std::vector<uint8_t> file = frames[2];
  reelpack::PaletteSearch search(1);
  int made = 0;
  double longest = 0;
  Clock::time_point last = Clock::now();
  reelpack::OrderPalette(search, g, file, shown.data(), older.data(), reelpack::kMaxLevel, window.data(),
                         [&](int, int64_t) {
                           const Clock::time_point now = Clock::now();
                           longest = std::max(longest, std::chrono::duration<double>(now - last).count());
                           last = now;
                           return ++made < checks;
                         });
  std::printf("  level 10, %d x %d, 1 thread: longest time between two progress checks %.2f ms over %d checks"
              " (%lld trials each)\n",
              kWide, kTall, 1000 * longest, made, static_cast<long long>(reelpack::kTrialBatch));
}

}  // namespace

int main(int argc, char** argv) {
  const int level5_frames = argc > 1 ? std::atoi(argv[1]) : 30;
  const int level8_frames = argc > 2 ? std::atoi(argv[2]) : 8;
  const int level8_full_frames = argc > 3 ? std::atoi(argv[3]) : 1;
  const int repeats = argc > 4 ? std::atoi(argv[4]) : 3;
  if (level5_frames < 1 || level8_frames < 1 || level8_full_frames < 0 || level8_full_frames > level8_frames ||
      repeats < 1 || std::max(level5_frames, level8_frames) > 120) {
    std::fputs("usage: reelpack_search_bench [LEVEL5_FRAMES [LEVEL8_FRAMES [LEVEL8_FULL_FRAMES [REPEATS]]]]"
               " (frames 1..120, full frames 0..LEVEL8_FRAMES)\n",
               stderr);
    return 2;
  }
  const Frames frames = bench_frames::SampleSeries(kWidth, kHeight, std::max(level5_frames, level8_frames));
  std::printf("reelpack_search_bench: %d x %d, %s; processors usable: %d\n", kWidth, kHeight,
              bench_frames::SampleSeriesSource().c_str(), reelpack::UsableProcessors());
  std::printf("load average at start: %s\n", bench_frames::LoadAverage().c_str());
  bool same = true;

  std::printf("level 5, first %d frames, %d turns:\n", level5_frames, repeats);
  same = CompareWays(frames, level5_frames, 5, {kFull, kStop, kShare, kBoth, kBothOnTwo}, repeats) && same;

  std::printf("level 8, first %d frames, %d turns:\n", level8_frames, repeats);
  std::vector<Build> both2, both1, stop1;
  for (int rep = 0; rep < repeats; ++rep) {
    both2.push_back(BuildMovie(frames, level8_frames, 8, kBothOnTwo));
    both1.push_back(BuildMovie(frames, level8_frames, 8, kBoth));
    stop1.push_back(BuildMovie(frames, level8_frames, 8, kStop));
  }
  auto fastest = [](const std::vector<Build>& builds) {
    return *std::min_element(builds.begin(), builds.end(),
                             [](const Build& a, const Build& b) { return a.seconds < b.seconds; });
  };
  PrintSecondsPerFrame(kBothOnTwo, 8, level8_frames, fastest(both2));
  PrintSecondsPerFrame(kBoth, 8, level8_frames, fastest(both1));
  PrintSecondsPerFrame(kStop, 8, level8_frames, fastest(stop1));
  for (const auto* builds : {&both2, &both1, &stop1}) {
    for (const Build& b : *builds) same = same && SameBytes(b, both2[0]);
  }
  if (level8_full_frames > 0) {
    std::printf("level 8, first %d frames, once:\n", level8_full_frames);
    const Build full = BuildMovie(frames, level8_full_frames, 8, kFull);
    PrintSecondsPerFrame(kFull, 8, level8_full_frames, full);
    const Build share = BuildMovie(frames, level8_full_frames, 8, kShare);
    PrintSecondsPerFrame(kShare, 8, level8_full_frames, share);
    const Build stop = BuildMovie(frames, level8_full_frames, 8, kStop);
    PrintSecondsPerFrame(kStop, 8, level8_full_frames, stop);
    const Build both = BuildMovie(frames, level8_full_frames, 8, kBoth);
    PrintSecondsPerFrame(kBoth, 8, level8_full_frames, both);
    same = same && SameBytes(full, share) && SameBytes(full, stop) && SameBytes(full, both);
  }
  std::printf("progress checks:\n");
  PrintCheckInterval(400);
  std::printf("all builds of the same frames gave the same bytes: %s\n", same ? "yes" : "NO");
  std::printf("load average at end: %s\n", bench_frames::LoadAverage().c_str());
  return same ? 0 : 1;
}
