/*
 * Makes series of S05 screen images from the sample pictures for benchmarks, with a text saying
 * how they were made. With HAVE_PICBAKE_CORE defined, the pictures go out as BMP files, through a
 * picbake run and back into memory; otherwise each pixel is mapped to a fixed palette and the S05
 * bytes are laid out directly. The fixed mapping is built in both cases, so it can be called by
 * itself. The system's load average can also be read, as text.
 */
#include "bench/reelpack/bench_frames.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "format/movie.h"
#include "samplegen/samplegen.h"
#include "shell/text.h"
#include "shell/whole_file.h"
#ifdef HAVE_PICBAKE_CORE
#include "picbake/conversion_run.h"
#include "shell/port.h"
#endif

namespace bench_frames {
namespace {

constexpr int kColours = 16;
constexpr int kLevels = 7;  // each channel 0 .. 7
constexpr int kFixedPalette[kColours][3] = {{0, 0, 0}, {7, 7, 7}, {7, 0, 0}, {0, 7, 0}, {0, 0, 7}, {7, 7, 0},
                                            {0, 7, 7}, {7, 0, 7}, {3, 3, 3}, {5, 5, 5}, {4, 2, 1}, {2, 4, 6},
                                            {6, 4, 2}, {1, 3, 1}, {5, 1, 3}, {3, 5, 7}};

int NearestFixedColour(const samplegen::Rgb& p) {
  int best = 0, best_distance = 1 << 30;
  for (int k = 0; k < kColours; ++k) {
    // Palette levels are stretched to 0 to 255 in whole numbers before comparing: level 3 becomes
    // 3 * 255 / 7 = 109.
    int dr = p.r - kFixedPalette[k][0] * 255 / kLevels, dg = p.g - kFixedPalette[k][1] * 255 / kLevels,
        db = p.b - kFixedPalette[k][2] * 255 / kLevels;
    int distance = dr * dr + dg * dg + db * db;
    // The strict comparison gives a tie to the lower palette index, so the result is repeatable.
    if (distance < best_distance) best = k, best_distance = distance;
  }
  return best;
}

#ifdef HAVE_PICBAKE_CORE
class QuietPort : public shell::Port {
 public:
  // Keeps just the latest message, which PicbakeSeries prints if the run fails.
  void ShowMessage(std::string_view text, shell::MessageIcon) override { last = std::string(text); }
  std::string last;
};

// The sample pictures through picbake's own run, read back as S05 images.
Frames PicbakeSeries(int w, int h, int count) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("reelpack_bench_" + std::to_string(w) + "x" + std::to_string(h));
  // Clears what an earlier run of the same size left behind; a failed conversion exits before the
  // removal at the end.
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
  // The end frame is inclusive, so 10 pictures run from 0 to 9.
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
#endif

}  // namespace

Frames FixedPaletteSeries(int w, int h, int count) {
  Frames frames;
  for (int i = 0; i < count; ++i) {
    std::vector<samplegen::Rgb> picture = samplegen::SamplePicture(i, w, h);
    std::vector<uint8_t> file(format::kS05FileSize, 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int colour = NearestFixedColour(picture[static_cast<size_t>(y * w + x)]);
        uint8_t& byte = file[static_cast<size_t>(format::kS05PixelOffset + y * format::kScreenLineBytes + x / 2)];
        // Two pixels share a byte, the left one in the high half. The even pixel sets the whole
        // byte and the odd one is ORed in, so x must ascend: colours 5 then 3 give 0x50, then
        // 0x53.
        byte = static_cast<uint8_t>(x % 2 ? (byte | colour) : colour << 4);
      }
    }
    for (int k = 0; k < kColours; ++k) {
      // Red and blue share the first byte and green has the second: {4, 2, 1} becomes 0x41, 0x02.
      file[static_cast<size_t>(format::kS05PaletteOffset + 2 * k)] =
          static_cast<uint8_t>(kFixedPalette[k][0] * 16 + kFixedPalette[k][2]);
      file[static_cast<size_t>(format::kS05PaletteOffset + 2 * k + 1)] = static_cast<uint8_t>(kFixedPalette[k][1]);
    }
    frames.push_back(std::move(file));
  }
  return frames;
}

Frames SampleSeries(int w, int h, int count) {
#ifdef HAVE_PICBAKE_CORE
  return PicbakeSeries(w, h, count);
#else
  return FixedPaletteSeries(w, h, count);
#endif
}

// Tests the same macro as SampleSeries, so the text matches the pictures; change both together.
std::string SampleSeriesSource() {
#ifdef HAVE_PICBAKE_CORE
  return "sample pictures converted by picbake";
#else
  return "sample pictures mapped to a fixed 16-colour palette";
#endif
}

// Where /proc/loadavg can't be read, the three strings stay empty and just the two spaces are
// returned.
std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace bench_frames
