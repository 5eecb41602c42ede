// Benchmark of picbake against the straightforward versions in baseline.cpp,
// on natural-looking 256 × 212 frames of the project's sample generator.
//
//   picbake_bench [FRAMES [BASELINE_FRAMES]] [--memory N,N,...] [--series DIR] [--rounds R]
//
// Defaults: 300 frames, 6 baseline frames, memory runs of 1000 frames, 4 rounds.
//
// It first checks that the real and the straightforward versions agree
// (scene histograms for every scene limit, palettes for every colour mode,
// the written bytes of whole frames), then measures, each fast path beside
// its plain one in the same run:
//   - the scene judgement and the palette search (the widest loops the
//     processor has, AVX-512 or AVX2; the plain loops; the straightforward
//     search with full and with abandoned sums);
//   - whole runs in this process: one thread pinned to each of the first
//     two processors, and two threads, in turns (best and median of the
//     rounds); the outputs written alone, for the system's share;
//   - whole picbake processes against picbake_plain, which holds every frame
//     as the program did: a 48-frame series and the first 48 frames of the
//     long one (the process's time against the time its frames take in a
//     long run), and series of the --memory sizes
//     (peak resident memory, minor page faults, time).
// The series of the memory runs repeat the FRAMES sample pictures as hard
// links unless --series names a folder of clip0000.bmp … to use instead.
// Files go under TMPDIR (or /tmp); TMPDIR=/dev/shm keeps the disk out of the
// timings. Exits 1 when anything disagrees or a run fails.
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>  // before shell/test_folder.h, which uses std::sort
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "picbake/reference/frame_range.h"
#include "picbake/reference/picture_files.h"
#include "picbake/reference/plain_conversion.h"
#include "picbake/reference/rgb_image.h"
#include "picbake/reference/rgb_mapping.h"
#include "picbake/bmp_frame.h"
#include "picbake/conversion_run.h"
#include "picbake/palette.h"
#include "picbake/pixel_mapping.h"
#include "picbake/s05_image.h"
#include "picbake/scene_judgement.h"
#include "picbake/wide_loops.h"
#include "samplegen/samplegen.h"
#include "shell/port.h"
#include "shell/test_folder.h"
#include "shell/text.h"
#include "shell/whole_file.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 256, kHeight = 212;
constexpr int kShortSeries = 48;
constexpr int kProcessRounds = 5;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::string FirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string LoadAverage() {
  std::istringstream in(FirstLine("/proc/loadavg"));
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

void BusyLoop() {
  volatile double x = 0;
  for (int i = 0; i < 30000000; ++i) x = x + 0.5;
}

// How much slower two busy loops run side by side than one alone: about 1
// when both cores are free, about 2 when something else holds one of them.
double CoreContention() {
  auto t0 = Clock::now();
  BusyLoop();
  const double one = Seconds(t0);
  t0 = Clock::now();
  std::thread a(BusyLoop), b(BusyLoop);
  a.join();
  b.join();
  return Seconds(t0) / one;
}

// The processors this process may run on.
std::vector<int> UsableProcessors() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  sched_getaffinity(0, sizeof(mask), &mask);
  std::vector<int> processors;
  for (int p = 0; p < CPU_SETSIZE; ++p) {
    if (CPU_ISSET(p, &mask)) processors.push_back(p);
  }
  return processors;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string List(const std::vector<double>& values, const char* format) {
  std::string text;
  for (double v : values) {
    char item[32];
    std::snprintf(item, sizeof item, format, v);
    text += (text.empty() ? "" : ", ") + std::string(item);
  }
  return text;
}

// The calling thread (and the threads it starts) on one processor alone
// (the first of its mask unless named), or back on the whole mask.
class OneProcessor {
 public:
  explicit OneProcessor(int processor = -1) {
    CPU_ZERO(&before_);
    sched_getaffinity(0, sizeof(before_), &before_);
    int first = processor;
    if (first < 0) {
      first = 0;
      while (first < CPU_SETSIZE && !CPU_ISSET(first, &before_)) ++first;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    sched_setaffinity(0, sizeof(one), &one);
  }
  ~OneProcessor() { sched_setaffinity(0, sizeof(before_), &before_); }

 private:
  cpu_set_t before_;
};

// The same busy loop on each processor, against the fastest: the processors
// of a virtual machine need not be equally fast, nor stay so.
std::string ProcessorSpeeds(const std::vector<int>& processors) {
  std::vector<double> times;
  for (int processor : processors) {
    OneProcessor pin(processor);
    const auto t0 = Clock::now();
    BusyLoop();
    times.push_back(Seconds(t0));
  }
  const double fastest = *std::min_element(times.begin(), times.end());
  std::string text;
  for (size_t i = 0; i < processors.size(); ++i) {
    char item[48];
    std::snprintf(item, sizeof item, "%sprocessor %d %.2fx", i ? ", " : "", processors[i], times[i] / fastest);
    text += item;
  }
  return text;
}

class SilentPort : public shell::Port {
 public:
  void ShowMessage(std::string_view text, shell::MessageIcon) override { last = std::string(text); }
  std::string last;
};

const char* ModeName(picbake::ColourMode mode) {
  static const char* names[] = {"A", "B", "C", "D"};
  return names[static_cast<int>(mode)];
}

// The frames as a run would hold them all, in memory.
struct Series {
  std::vector<std::vector<uint8_t>> files;
  picbake::FrameStore store;
};

Series MakeSeries(int count) {
  Series series;
  series.files.reserve(count);
  series.store.first = 0;
  for (int i = 0; i < count; ++i) {
    series.files.push_back(samplegen::EncodeBmp(kWidth, kHeight, samplegen::SamplePicture(i, kWidth, kHeight)));
    picbake::FrameRecord record;
    const auto& file = series.files.back();
    if (!picbake::CheckFrame(file.data(), static_cast<int32_t>(file.size()), record).empty()) std::abort();
    record.bytes = file.data();
    record.length = static_cast<int32_t>(file.size());
    picbake::CountColourHistogram(record, record.histogram);
    series.store.frames.push_back(record);
  }
  return series;
}

std::string FrameFile(int n) { return "clip" + shell::FrameNumberText(n) + ".bmp"; }

// The bytes of one frame's two files.
struct PlainOutput {
  std::vector<uint8_t> s05, preview;
};

// One frame converted with the straightforward scene judgement and palette
// search, the other steps as in the run.
void BaselineConvertFrame(const picbake::FrameStore& store, int32_t f, const picbake::ConversionSettings& settings,
                          bool abandon_sums, PlainOutput& output) {
  const picbake::FrameRecord& frame = store.frame(f);
  picbake::RgbImage image;
  picbake::StrengthMap strength;
  picbake::SceneHistogram scene;
  picbake::IndexMap index;
  picbake::BuildRgbImage(frame, image);
  picbake::BuildStrengthMap(image, settings.intermediate, strength);
  picbake::reference::BuildSceneHistogram(store, f, settings.scene_limit, scene);
  picbake::ReweightSceneHistogram(scene, settings.colour_mode);
  const picbake::ScreenPalette palette = picbake::reference::SearchScreenPalette(scene, settings.colour_mode, abandon_sums);
  picbake::MapPixels(image, palette, strength, index);
  picbake::BuildS05Image(index, palette, output.s05);
  picbake::BuildPreviewPicture(frame, index, palette, output.preview);
}

std::vector<int32_t> SampleFrames(int count, int samples) {
  std::vector<int32_t> frames;
  for (int i = 0; i < samples; ++i) frames.push_back(static_cast<int32_t>((2 * i + 1) * count / (2 * samples)));
  return frames;
}

bool CheckAgreement(const Series& series, const std::vector<int32_t>& frames) {
  bool agree = true;
  int scenes = 0, palettes = 0;
  for (int limit : {0, 1, 2, picbake::kSceneUnlimited}) {
    picbake::SceneJudge judge(series.store, limit);
    for (int32_t f : frames) {
      picbake::SceneHistogram fast, slow;
      picbake::BuildSceneHistogram(series.store, f, limit, judge, fast);
      picbake::reference::BuildSceneHistogram(series.store, f, limit, slow);
      ++scenes;
      if (fast != slow) {
        std::printf("MISMATCH: scene histogram of frame %d, limit %d\n", f, limit);
        agree = false;
      }
      if (limit != 1) continue;
      for (auto mode : {picbake::ColourMode::kPlainCounts, picbake::ColourMode::kLogCounts, picbake::ColourMode::kRootCounts,
                        picbake::ColourMode::kCityBlock}) {
        picbake::SceneHistogram weights = fast;
        picbake::ReweightSceneHistogram(weights, mode);
        const picbake::ScreenPalette expected = picbake::reference::SearchScreenPalette(weights, mode);
        for (bool wide : {true, false}) {
          picbake::AllowAvx2(wide);
          ++palettes;
          if (picbake::SearchScreenPalette(weights, mode) != expected) {
            std::printf("MISMATCH: palette of frame %d, mode %s, %s loops\n", f, ModeName(mode),
                        wide ? "wide (AVX-512 or AVX2)" : "plain");
            agree = false;
          }
        }
        picbake::AllowAvx2(true);
      }
    }
  }
  std::printf("agreement: %d scene histograms (limits 0, 1, 2, inf), %d palettes (modes A-D, wide and plain loops): %s\n",
              scenes, palettes, agree ? "identical" : "DIFFERENT");
  return agree;
}

// A child process: its wall time, peak resident memory and minor page faults.
struct ProcessRun {
  bool ok = false;
  double seconds = 0;
  double peak_mb = 0;
  long minor_faults = 0;
};

// How a program is started: spawned as a shell starts one, without a copy of
// this process's page tables, which hold the series (forking this process
// took milliseconds of a short run's time); or forked, for its peak memory
// (a spawned child starts on this process's memory, and its peak would count
// this process's own).
enum class Start { kSpawned, kForked };

ProcessRun RunProcess(const std::vector<std::string>& arguments, bool one_processor, Start start) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ProcessRun run;
  std::fflush(nullptr);  // nothing buffered is written twice
  pid_t child = -1;
  Clock::time_point t0;
  {
    // The child takes the processor mask of the moment it starts.
    std::unique_ptr<OneProcessor> pin;
    if (one_processor) pin = std::make_unique<OneProcessor>();
    if (start == Start::kSpawned) {
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
      t0 = Clock::now();
      if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) child = -1;
      posix_spawn_file_actions_destroy(&actions);
    } else {
      t0 = Clock::now();
      child = fork();
      if (child == 0) {
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
      }
    }
  }
  int status = 0;
  struct rusage usage {};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
  run.seconds = Seconds(t0);
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.minor_faults = usage.ru_minflt;
  return run;
}

std::vector<std::string> Arguments(const char* program, const std::filesystem::path& series, int count,
                                   const std::filesystem::path& out) {
  return {program, "--end", std::to_string(count - 1), "--output-dir", out.string(), (series / FrameFile(0)).string()};
}

// A series of count frames in folder: the sample files of `from` repeated
// as hard links (copies where links cannot be made).
void LinkSeries(const std::filesystem::path& from, int distinct, const std::filesystem::path& folder, int count) {
  std::filesystem::create_directories(folder);
  for (int n = 0; n < count; ++n) {
    const auto target = folder / FrameFile(n);
    if (std::filesystem::exists(target)) continue;
    std::error_code error;
    std::filesystem::create_hard_link(from / FrameFile(n % distinct), target, error);
    if (error) std::filesystem::copy_file(from / FrameFile(n % distinct), target);
  }
}

// Output files of every `step`-th frame of two folders agree.
bool SameOutputs(const std::filesystem::path& a, const std::filesystem::path& b, int count, int step) {
  for (int n = 0; n < count; n += step) {
    const std::string name = shell::FrameNumberText(n);
    for (const std::string& file : {name + ".S05", "TES_" + name + ".bmp"}) {
      std::ifstream fa(a / file, std::ios::binary), fb(b / file, std::ios::binary);
      const std::string da((std::istreambuf_iterator<char>(fa)), {}), db((std::istreambuf_iterator<char>(fb)), {});
      if (da.empty() || da != db) return false;
    }
  }
  return true;
}

struct Options {
  int count = 300;
  int baseline_count = 6;
  std::vector<int> memory_counts = {1000};
  std::string series;
  int rounds = 4;
};

bool ReadOptions(int argc, char** argv, Options& options) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--memory" || a == "--series" || a == "--rounds") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (a == "--series") options.series = value;
      if (a == "--rounds") options.rounds = std::atoi(value.c_str());
      if (a == "--memory") {
        options.memory_counts.clear();
        std::istringstream in(value);
        for (std::string item; std::getline(in, item, ',');) {
          if (!item.empty()) options.memory_counts.push_back(std::atoi(item.c_str()));
        }
      }
    } else {
      positional.push_back(a);
    }
  }
  if (!positional.empty()) options.count = std::atoi(positional[0].c_str());
  if (positional.size() > 1) options.baseline_count = std::atoi(positional[1].c_str());
  for (int n : options.memory_counts) {
    if (n < 1 || n > 8000) return false;
  }
  return options.count >= kShortSeries && options.baseline_count >= 1 && options.baseline_count <= options.count &&
         options.rounds >= 1 && positional.size() <= 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ReadOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: picbake_bench [FRAMES >= %d [BASELINE_FRAMES]] [--memory N,N,... (1..8000)] [--series DIR] "
                 "[--rounds R]\n",
                 kShortSeries);
    return 2;
  }
  const int count = options.count, baseline_count = options.baseline_count;
  std::printf("picbake benchmark: %d frames of %d x %d (sample generator), load average at start %s\n", count,
              kWidth, kHeight, LoadAverage().c_str());
  std::printf("files under %s (set TMPDIR to choose the disk); transparent huge pages: %s\n",
              std::filesystem::temp_directory_path().c_str(),
              FirstLine("/sys/kernel/mm/transparent_hugepage/enabled").c_str());
  std::printf("two busy loops side by side take %.2fx the time of one (1: both cores free, 2: one taken)\n",
              CoreContention());
  // One-thread runs take turns on the first two processors.
  std::vector<int> processors = UsableProcessors();
  if (processors.size() > 2) processors.resize(2);
  std::printf("a busy loop alone on each processor: %s\n", ProcessorSpeeds(processors).c_str());
  const Series series = MakeSeries(count);
  const std::vector<int32_t> baseline_frames = SampleFrames(count, baseline_count);
  bool agree = CheckAgreement(series, baseline_frames);

  picbake::ConversionSettings settings;  // the defaults: intermediate on, mode A, scene limit 1
  settings.end = count - 1;

  // Scene judgement: the real one walks the range in order as the run does.
  auto t0 = Clock::now();
  {
    picbake::SceneJudge judge(series.store, settings.scene_limit);
    picbake::SceneHistogram scene;
    for (int32_t f = 0; f < count; ++f) picbake::BuildSceneHistogram(series.store, f, 1, judge, scene);
  }
  const double fast_scene = count / Seconds(t0);
  t0 = Clock::now();
  for (int32_t f : baseline_frames) {
    picbake::SceneHistogram scene;
    picbake::reference::BuildSceneHistogram(series.store, f, 1, scene);
  }
  const double slow_scene = baseline_count / Seconds(t0);

  // Palette search on the frames' scene histograms (mode A): the widest loops
  // and the plain ones take turns, best of three each.
  std::vector<picbake::SceneHistogram> scenes(static_cast<size_t>(count));
  {
    picbake::SceneJudge judge(series.store, 1);
    for (int32_t f = 0; f < count; ++f) picbake::BuildSceneHistogram(series.store, f, 1, judge, scenes[f]);
  }
  double fast_palette[2] = {0, 0};  // [plain loops, widest]
  for (int round = 0; round < 3; ++round) {
    for (bool wide : {true, false}) {
      picbake::AllowAvx2(wide);
      t0 = Clock::now();
      for (const auto& scene : scenes) {
        volatile int sink = picbake::SearchScreenPalette(scene, picbake::ColourMode::kPlainCounts)[1];
        (void)sink;
      }
      fast_palette[wide] = std::max(fast_palette[wide], count / Seconds(t0));
    }
  }
  picbake::AllowAvx2(true);
  double slow_palette[2];
  for (bool abandon : {false, true}) {
    t0 = Clock::now();
    for (int32_t f : baseline_frames) {
      volatile int sink = picbake::reference::SearchScreenPalette(scenes[f], picbake::ColourMode::kPlainCounts, abandon)[1];
      (void)sink;
    }
    slow_palette[abandon] = baseline_count / Seconds(t0);
  }

  // Whole runs from the BMP files on disk to the written outputs.
  shell::TestFolder folder;
  for (int i = 0; i < count; ++i) {
    const auto& file = series.files[i];
    shell::SaveWholeFile(folder / FrameFile(i), file.data(), static_cast<int32_t>(file.size()));
  }
  settings.source_name = folder / FrameFile(0);
  // Runs on one thread pinned to each processor in turn and on two threads
  // take turns, each into a fresh folder, after one run of each that is not
  // counted (the machine is shared: best and median of the rounds).
  std::vector<std::vector<double>> one_fps(processors.size());  // by processor
  std::vector<double> two_fps;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> written;  // the outputs of the first run
  std::vector<double> write_fps;
  for (int round = -1; round < options.rounds; ++round) {
    for (int turn = 0; turn <= static_cast<int>(processors.size()); ++turn) {
      const bool alone = turn < static_cast<int>(processors.size());  // else two threads
      const int threads = alone ? 1 : 2;
      // The first processor's and the two threads' outputs of rounds -1 and 0 stay, to be checked.
      const bool kept = round <= 0 && turn == 0;
      std::string out = "out" + std::to_string(threads) + "_" + std::to_string(round);
      if (alone && !kept) out += "_" + std::to_string(turn);
      std::filesystem::create_directory(folder.path() / out);
      settings.output_folder = (folder.path() / out).string();
      SilentPort port;
      shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
      std::unique_ptr<OneProcessor> pin;
      if (alone) pin = std::make_unique<OneProcessor>(processors[static_cast<size_t>(turn)]);
      t0 = Clock::now();
      const shell::RunOutcome outcome = picbake::RunConversion(settings, tool, threads);
      const double fps = count / Seconds(t0);
      pin.reset();
      if (outcome != shell::RunOutcome::kSucceeded) {
        std::printf("run on %d threads failed: %s\n", threads, port.last.c_str());
        return 1;
      }
      if (round >= 0) (alone ? one_fps[static_cast<size_t>(turn)] : two_fps).push_back(fps);
      if (round > 0 || (alone && !kept)) std::filesystem::remove_all(folder.path() / out);
    }
    // The same outputs written alone, as a run writes them (each file whole
    // beside its place, then put there), into a fresh folder on one
    // processor: the part of a whole run that is the system's writing. The
    // first writing is not counted either (it finds the system's memory
    // colder than the runs, which come after theirs).
    if (round < 0) {
      for (int i = 0; i < count; ++i) {
        const std::string name = shell::FrameNumberText(i);
        for (const std::string& file : {name + ".S05", "TES_" + name + ".bmp"}) {
          written.push_back({file, folder.Read("out1_-1/" + file)});
        }
      }
    }
    const std::string out = "writes_" + std::to_string(round);
    std::filesystem::create_directory(folder.path() / out);
    {
      OneProcessor pin(processors[0]);
      t0 = Clock::now();
      for (const auto& [file, bytes] : written) {
        shell::SaveWholeFile(folder / (out + "/" + file), bytes.data(), static_cast<int32_t>(bytes.size()));
      }
      if (round >= 0) write_fps.push_back(count / Seconds(t0));
    }
    std::filesystem::remove_all(folder.path() / out);
  }
  // A child's peak counts the pages it shared with this process before it
  // started its program: the outputs held here must not swell the figures
  // of the whole processes below.
  written.clear();
  written.shrink_to_fit();
  malloc_trim(0);
  std::vector<double> one_best;
  for (const auto& rates : one_fps) one_best.push_back(*std::max_element(rates.begin(), rates.end()));
  const double best1 = *std::max_element(one_best.begin(), one_best.end());
  const double best2 = *std::max_element(two_fps.begin(), two_fps.end());
  double sum_alone = 0;
  for (double best : one_best) sum_alone += best;

  // The straightforward whole run, frame by frame, including the loading
  // and the writes; its bytes must equal the real runs'.
  std::filesystem::create_directory(folder.path() / "slow");
  int equal_files = 0, files = 0;
  double slow_run[2];
  for (bool abandon : {false, true}) {
    t0 = Clock::now();
    for (int32_t f : baseline_frames) {
      shell::WorkBlockTable work(4);
      picbake::FrameStore one;
      picbake::LoadFrameRange(picbake::InputBase(settings), f, f, work, one);
      PlainOutput output;
      BaselineConvertFrame(series.store, f, settings, abandon, output);
      const std::string name = shell::FrameNumberText(f);
      shell::SaveWholeFile(folder / ("slow/" + name + ".S05"), output.s05.data(),
                           static_cast<int32_t>(output.s05.size()));
      shell::SaveWholeFile(folder / ("slow/TES_" + name + ".bmp"), output.preview.data(),
                           static_cast<int32_t>(output.preview.size()));
    }
    slow_run[abandon] = baseline_count / Seconds(t0);
  }
  for (int32_t f : baseline_frames) {
    const std::string name = shell::FrameNumberText(f);
    for (const std::string& file : {name + ".S05", "TES_" + name + ".bmp"}) {
      for (const char* run : {"out1_0/", "out2_0/", "out1_-1/", "out2_-1/"}) {
        ++files;
        if (folder.Read("slow/" + file) == folder.Read(run + file)) {
          ++equal_files;
        } else {
          std::printf("MISMATCH: %s%s differs from the straightforward conversion\n", run, file.c_str());
        }
      }
    }
  }
  agree = agree && equal_files == files;
  std::printf("whole-run bytes: %d of %d files of %d frames equal to the straightforward conversion\n", equal_files,
              files, baseline_count);

  std::printf("\n%-44s %10s %10s %8s\n", "frames per second", "real", "baseline", "ratio");
  auto row = [](const char* what, double real, double slow) {
    std::printf("%-44s %10.1f %10.2f %7.1fx\n", what, real, slow, real / slow);
  };
  row("scene judgement (limit 1)", fast_scene, slow_scene);
  row("palette search (mode A)", fast_palette[1], slow_palette[0]);
  row("  baseline with abandoned sums", fast_palette[1], slow_palette[1]);
  row("  the real search with its plain loops", fast_palette[1], fast_palette[0]);
  row("whole run, 1 thread on 1 processor", best1, slow_run[0]);
  row("  baseline with abandoned sums", best1, slow_run[1]);
  std::printf("  (%d rounds on each processor, best, median [rounds]:", options.rounds);
  for (size_t i = 0; i < processors.size(); ++i) {
    std::printf("%s processor %d %.0f, %.0f [%s]", i ? ";" : "", processors[i], one_best[i], Median(one_fps[i]),
                List(one_fps[i], "%.0f").c_str());
  }
  std::printf(")\n");
  std::printf("%-44s %10.1f %10s %7.2fx of 1 thread\n", "whole run, 2 threads", best2, "", best2 / best1);
  std::printf("  (best %.0f, median %.0f [%s]; against 1 thread on each processor in turn, %.2fx of their mean\n"
              "   best %.0f, where the two at once would give 2x)\n",
              best2, Median(two_fps), List(two_fps, "%.0f").c_str(), best2 / (sum_alone / static_cast<double>(one_best.size())),
              sum_alone / static_cast<double>(one_best.size()));
  {
    // What one processor spends writing the outputs bounds what a run can
    // reach there: the rest is the conversion's.
    const double writes = *std::max_element(write_fps.begin(), write_fps.end());
    std::printf("%-44s %10.1f %10s (%.0f us a frame; median %.0f [%s])\n", "writing the outputs alone, first processor",
                writes, "", 1e6 / writes, Median(write_fps), List(write_fps, "%.0f").c_str());
    if (writes > one_best[0]) {
      const double rest = 1 / (1 / one_best[0] - 1 / writes);
      std::printf("%-44s %10.1f %10s (%.0f us a frame: the best run less the best writing)\n",
                  "  so the run there without its writes", rest, "", 1e6 / rest);
    } else {
      std::printf("  (the best writing took longer than the best whole run: the machine was not quiet)\n");
    }
  }

  // Whole processes: picbake against picbake_plain.
  std::printf("\nwhole processes (picbake against picbake_plain, which holds every frame)\n");
  {
    // A short series: the process's time against the time its frames take
    // in the long runs above. A series of its own, and the same frames as
    // the start of the long series, whose scene walks also read and compare
    // the frames up to PixelReach past them. Each run writes into a fresh
    // folder.
    const auto short_series = folder.path() / "short_series";
    LinkSeries(folder.path(), count, short_series, kShortSeries);
    const int32_t reach = picbake::PixelReach(settings.scene_limit);
    for (bool own : {true, false}) {
      std::vector<double> times[2];  // [one processor, all]
      for (int round = 0; round < kProcessRounds; ++round) {
        for (bool one : {true, false}) {
          const auto short_out = folder.path() / "short";
          std::filesystem::create_directory(short_out);
          const ProcessRun run =
              RunProcess(Arguments(PICBAKE_PROGRAM, own ? short_series : folder.path(), kShortSeries, short_out), one,
                         Start::kSpawned);
          std::filesystem::remove_all(short_out);
          if (!run.ok) {
            std::printf("picbake on %d frames failed\n", kShortSeries);
            return 1;
          }
          times[one ? 0 : 1].push_back(run.seconds * 1000);
        }
      }
      const std::string what = own ? "a " + std::to_string(kShortSeries) + "-frame series"
                                   : "frames 0-" + std::to_string(kShortSeries - 1) + " of the " +
                                         std::to_string(count) + " (" + std::to_string(std::min(reach, count - kShortSeries)) +
                                         " frames past them read)";
      for (int which : {0, 1}) {
        const double work_ms = kShortSeries / (which == 0 ? best1 : best2) * 1000;
        const double best = *std::min_element(times[which].begin(), times[which].end());
        std::printf("%s, %s: process %.1f ms best, %.1f ms median [%s]; its frames in a long run %.1f ms: %.2fx\n",
                    what.c_str(), which == 0 ? "1 processor (1 thread)" : "all processors", best,
                    Median(times[which]), List(times[which], "%.0f").c_str(), work_ms, best / work_ms);
      }
    }
  }
  std::filesystem::path source = folder.path();
  int distinct = count;
  if (!options.series.empty()) {
    source = options.series;
    distinct = 8000;
  }
  for (int n : options.memory_counts) {
    const auto series_folder = options.series.empty() ? folder.path() / ("series" + std::to_string(n)) : source;
    if (options.series.empty()) LinkSeries(source, distinct, series_folder, n);
    const auto fast_out = folder.path() / ("fast" + std::to_string(n));
    const auto plain_out = folder.path() / ("plain" + std::to_string(n));
    std::filesystem::create_directory(fast_out);
    std::filesystem::create_directory(plain_out);
    const ProcessRun fast = RunProcess(Arguments(PICBAKE_PROGRAM, series_folder, n, fast_out), false, Start::kForked);
    const ProcessRun plain = RunProcess(Arguments(PICBAKE_PLAIN_PROGRAM, series_folder, n, plain_out), false, Start::kForked);
    const bool same = fast.ok && plain.ok && SameOutputs(fast_out, plain_out, n, std::max(1, n / 40));
    agree = agree && same;
    std::printf("%5d frames: picbake peak %7.1f MB, %7ld minor faults, %6.2f s | plain peak %7.1f MB, %7ld minor "
                "faults, %6.2f s | outputs %s\n",
                n, fast.peak_mb, fast.minor_faults, fast.seconds, plain.peak_mb, plain.minor_faults, plain.seconds,
                same ? "equal" : "DIFFERENT");
    std::filesystem::remove_all(fast_out);
    std::filesystem::remove_all(plain_out);
    if (options.series.empty()) std::filesystem::remove_all(series_folder);
  }
  std::printf("load average at end %s; two busy loops now take %.2fx\n", LoadAverage().c_str(), CoreContention());
  return agree ? 0 : 1;
}
