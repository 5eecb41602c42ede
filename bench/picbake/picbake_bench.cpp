// Benchmark of picbake's palette search, scene judgement and whole run
// against the straightforward versions in baseline.cpp, on natural-looking
// 256 × 212 frames of the project's sample generator.
//
//   picbake_bench [FRAMES [BASELINE_FRAMES]]   (defaults 180 and 6)
//
// It first checks that the real and the straightforward versions agree
// (scene histograms for every scene limit, palettes for every colour mode,
// and the written bytes of whole frames), then prints frames per second.
// The straightforward palette search sums every candidate's cost in full; a
// second figure gives it the abandoned sums too. Files go under TMPDIR (or
// /tmp); TMPDIR=/dev/shm keeps the disk out of the whole-run figures. Exits
// 1 when anything disagrees.
#include <algorithm>  // before shell/test_folder.h, which uses std::sort
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/picbake/baseline.h"
#include "picbake/bmp_frame.h"
#include "picbake/conversion_run.h"
#include "picbake/frame_conversion.h"
#include "picbake/palette.h"
#include "picbake/pixel_mapping.h"
#include "picbake/s05_image.h"
#include "picbake/scene_judgement.h"
#include "samplegen/samplegen.h"
#include "shell/port.h"
#include "shell/test_folder.h"
#include "shell/text.h"
#include "shell/whole_file.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 256, kHeight = 212;
constexpr int kRounds = 4;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// How much slower two busy loops run side by side than one alone: about 1
// when both cores are free, about 2 when something else holds one of them.
double CoreContention() {
  auto spin = [] {
    volatile double x = 0;
    for (int i = 0; i < 30000000; ++i) x = x + 0.5;
  };
  auto t0 = Clock::now();
  spin();
  const double one = Seconds(t0);
  t0 = Clock::now();
  std::thread a(spin), b(spin);
  a.join();
  b.join();
  return Seconds(t0) / one;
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

// The frames as the run holds them, in memory.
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

// One frame converted with the straightforward scene judgement and palette
// search, the other steps as in the run.
void BaselineConvertFrame(const picbake::FrameStore& store, int32_t f, const picbake::ConversionSettings& settings,
                          bool abandon_sums, picbake::FrameWorkspace& workspace, picbake::FrameOutput& output) {
  const picbake::FrameRecord& frame = store.frame(f);
  picbake::BuildRgbImage(frame, workspace.image);
  picbake::BuildStrengthMap(workspace.image, settings.intermediate, workspace.strength);
  picbake::baseline::BuildSceneHistogram(store, f, settings.scene_limit, workspace.scene);
  picbake::ReweightSceneHistogram(workspace.scene, settings.colour_mode);
  const picbake::ScreenPalette palette = picbake::baseline::SearchScreenPalette(workspace.scene, settings.colour_mode, abandon_sums);
  picbake::MapPixels(workspace.image, palette, workspace.strength, workspace.index);
  picbake::BuildS05Image(workspace.index, palette, output.s05);
  picbake::BuildPreviewPicture(frame, workspace.index, palette, output.preview);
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
      picbake::baseline::BuildSceneHistogram(series.store, f, limit, slow);
      ++scenes;
      if (fast != slow) {
        std::printf("MISMATCH: scene histogram of frame %d, limit %d\n", f, limit);
        agree = false;
      }
      if (limit != 1) continue;
      for (auto mode : {picbake::ColourMode::kA, picbake::ColourMode::kB, picbake::ColourMode::kC,
                        picbake::ColourMode::kD}) {
        picbake::SceneHistogram weights = fast;
        picbake::ReweightSceneHistogram(weights, mode);
        ++palettes;
        if (picbake::SearchScreenPalette(weights, mode) != picbake::baseline::SearchScreenPalette(weights, mode)) {
          std::printf("MISMATCH: palette of frame %d, mode %s\n", f, ModeName(mode));
          agree = false;
        }
      }
    }
  }
  std::printf("agreement: %d scene histograms (limits 0, 1, 2, inf), %d palettes (modes A-D): %s\n", scenes,
              palettes, agree ? "identical" : "DIFFERENT");
  return agree;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 180;
  const int baseline_count = argc > 2 ? std::atoi(argv[2]) : 6;
  if (count < 2 || baseline_count < 1 || baseline_count > count) {
    std::fprintf(stderr, "usage: picbake_bench [FRAMES >= 2 [BASELINE_FRAMES]]\n");
    return 2;
  }
  std::printf("picbake benchmark: %d frames of %d x %d (sample generator), load average at start %s\n", count,
              kWidth, kHeight, LoadAverage().c_str());
  std::printf("files under %s (set TMPDIR to choose the disk)\n", std::filesystem::temp_directory_path().c_str());
  std::printf("two busy loops side by side take %.2fx the time of one (1: both cores free, 2: one taken)\n",
              CoreContention());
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
    picbake::baseline::BuildSceneHistogram(series.store, f, 1, scene);
  }
  const double slow_scene = baseline_count / Seconds(t0);

  // Palette search on the frames' scene histograms (mode A).
  std::vector<picbake::SceneHistogram> scenes(static_cast<size_t>(count));
  {
    picbake::SceneJudge judge(series.store, 1);
    for (int32_t f = 0; f < count; ++f) picbake::BuildSceneHistogram(series.store, f, 1, judge, scenes[f]);
  }
  t0 = Clock::now();
  for (const auto& scene : scenes) {
    volatile int sink = picbake::SearchScreenPalette(scene, picbake::ColourMode::kA)[1];
    (void)sink;
  }
  const double fast_palette = count / Seconds(t0);
  double slow_palette[2];
  for (bool abandon : {false, true}) {
    t0 = Clock::now();
    for (int32_t f : baseline_frames) {
      volatile int sink = picbake::baseline::SearchScreenPalette(scenes[f], picbake::ColourMode::kA, abandon)[1];
      (void)sink;
    }
    slow_palette[abandon] = baseline_count / Seconds(t0);
  }

  // Whole runs from the BMP files on disk to the written outputs.
  shell::TestFolder folder;
  for (int i = 0; i < count; ++i) {
    const auto& file = series.files[i];
    shell::SaveWholeFile(folder / ("clip" + shell::FrameNumberText(i) + ".bmp"), file.data(),
                         static_cast<int32_t>(file.size()));
  }
  settings.source_name = folder / "clip0000.bmp";
  double pass1_fps = 0;
  {
    shell::WorkBlockTable work(shell::kFrameProgramWorkSlots);
    picbake::FrameStore store;
    t0 = Clock::now();
    if (!picbake::LoadFrameRange(picbake::InputBase(settings), 0, count - 1, work, store).empty()) return 1;
    pass1_fps = count / Seconds(t0);
  }
  // Runs on 1 and 2 threads take turns, each into a fresh folder, after one
  // run that is not counted; the best of each counts (the machine is shared).
  double run_fps[3] = {0, 0, 0};
  std::string run_list[3];
  for (int round = -1; round < kRounds; ++round) {
    for (int threads : {1, 2}) {
      if (round < 0 && threads == 2) continue;
      const std::string out = "out" + std::to_string(threads) + "_" + std::to_string(round);
      std::filesystem::create_directory(folder.path() / out);
      settings.output_folder = (folder.path() / out).string();
      SilentPort port;
      shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
      t0 = Clock::now();
      const shell::RunOutcome outcome = picbake::RunConversion(settings, tool, threads);
      const double fps = count / Seconds(t0);
      if (outcome != shell::RunOutcome::kSucceeded) {
        std::printf("run on %d threads failed: %s\n", threads, port.last.c_str());
        return 1;
      }
      if (round < 0) continue;
      run_fps[threads] = std::max(run_fps[threads], fps);
      char text[32];
      std::snprintf(text, sizeof text, "%s%.0f", round == 0 ? "" : ", ", fps);
      run_list[threads] += text;
    }
  }

  // The straightforward whole run, frame by frame, including the loading
  // and the writes; its bytes must equal the real run's.
  std::filesystem::create_directory(folder.path() / "slow");
  int equal_files = 0, files = 0;
  double slow_run[2];
  for (bool abandon : {false, true}) {
    t0 = Clock::now();
    for (int32_t f : baseline_frames) {
      shell::WorkBlockTable work(4);
      picbake::FrameStore one;
      picbake::LoadFrameRange(picbake::InputBase(settings), f, f, work, one);
      picbake::FrameWorkspace workspace;
      picbake::FrameOutput output;
      BaselineConvertFrame(series.store, f, settings, abandon, workspace, output);
      const std::string name = shell::FrameNumberText(f);
      shell::SaveWholeFile(folder / ("slow/" + name + ".S05"), output.s05.data(), static_cast<int32_t>(output.s05.size()));
      shell::SaveWholeFile(folder / ("slow/TES_" + name + ".bmp"), output.preview.data(),
                           static_cast<int32_t>(output.preview.size()));
    }
    slow_run[abandon] = baseline_count / Seconds(t0);
  }
  for (int32_t f : baseline_frames) {
    const std::string name = shell::FrameNumberText(f);
    for (const std::string& file : {name + ".S05", "TES_" + name + ".bmp"}) {
      for (const char* run : {"out1_0/", "out2_0/", "out1_-1/"}) {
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

  std::printf("\n%-40s %10s %10s %8s\n", "frames per second", "real", "baseline", "ratio");
  auto row = [](const char* what, double real, double slow) {
    std::printf("%-40s %10.1f %10.2f %7.0fx\n", what, real, slow, real / slow);
  };
  row("scene judgement (limit 1)", fast_scene, slow_scene);
  row("palette search (mode A)", fast_palette, slow_palette[0]);
  row("  baseline with abandoned sums", fast_palette, slow_palette[1]);
  row("whole run, 1 thread (defaults)", run_fps[1], slow_run[0]);
  row("  baseline with abandoned sums", run_fps[1], slow_run[1]);
  std::printf("%-40s %10.1f %10s %7.2fx of 1 thread\n", "whole run, 2 threads (defaults)", run_fps[2], "",
              run_fps[2] / run_fps[1]);
  std::printf("  (whole runs: best of %d; 1 thread %s; 2 threads %s frames/s)\n", kRounds, run_list[1].c_str(),
              run_list[2].c_str());
  std::printf("%-40s %10.1f   (loading and counting, part of the whole run)\n", "pass 1 alone", pass1_fps);
  std::printf("load average at end %s; two busy loops now take %.2fx\n", LoadAverage().c_str(), CoreContention());
  return agree ? 0 : 1;
}
