// Small real movies for the tests: an S05 series made in a test folder and
// built into mov.bin and IDX00.DAT by reelpack's own build run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "reelpack/build_run.h"
#include "format/movie.h"
#include "reelpack/test_frames.h"
#include "shell/fake_port.h"
#include "shell/test_folder.h"
#include "shell/text.h"

namespace reelplay::testing {

using Bytes = std::vector<uint8_t>;

// Palette entry k of palette p as S05 bytes: 16 different colours, entry
// numbers that do not give the colour away.
inline void SetPalette(Bytes& s05, int p) {
  for (int k = 0; k < format::kPaletteEntries; ++k) {
    const int code = (k * 37 + p * 101) % 512;  // red × 64 + green × 8 + blue
    s05[format::kS05PaletteOffset + 2 * k] = static_cast<uint8_t>((code / 64) * 16 + code % 8);
    s05[format::kS05PaletteOffset + 2 * k + 1] = static_cast<uint8_t>((code / 8) % 8);
  }
}

struct SeriesPlan {
  int width = 128, height = 64;
  int frames = 10;
  uint32_t seed = 1;
  // Frames that are all new noise: at this size they need more than the two
  // ticks a frame has, so the first of a pair is dropped.
  std::vector<int> noisy = {4, 5};
  int palette_change_at = 7;  // from this frame on, another palette
  int first_percent = 20;     // of frame 0's bytes set (the rest stays index 0)
};

// Writes "0000.S05" ... of the plan into folder; returns the images.
inline std::vector<Bytes> WriteSeries(const shell::TestFolder& folder, const SeriesPlan& plan) {
  const format::WindowGeometry g = format::MakeWindowGeometry(plan.width, plan.height);
  std::mt19937 rng(plan.seed);
  std::vector<Bytes> images;
  Bytes window(static_cast<size_t>(g.Bytes()), 0);
  for (int n = 0; n < plan.frames; ++n) {
    bool noisy = false;
    for (int f : plan.noisy) noisy = noisy || f == n;
    if (noisy) {
      window = reelpack::testing::RandomWindow(g, rng, 16);
    } else {
      window = reelpack::testing::Changed(window, rng, n == 0 ? plan.first_percent : 4, 16);
    }
    Bytes s05 = reelpack::testing::MakeS05(g, window);
    SetPalette(s05, n >= plan.palette_change_at ? 1 : 0);
    folder.Write(shell::FrameNumberText(n) + ".S05", s05);
    images.push_back(std::move(s05));
  }
  return images;
}

// Builds the movie of the series in folder with reelpack (level 1); "" or its message.
inline std::string BuildMovie(const shell::TestFolder& folder, const SeriesPlan& plan, const std::string& output_folder = "") {
  reelpack::MovieSettings settings;
  settings.file_field = folder / "0000.s05";
  settings.end_number = plan.frames - 1;
  settings.window_width = plan.width;
  settings.window_height = plan.height;
  settings.optimisation_level = 1;
  settings.output_folder = output_folder.empty() ? folder.path().string() : output_folder;
  shell::FakePort port;
  shell::Tool tool(reelpack::kProgramName, reelpack::kWorkSlots, port);
  if (reelpack::RunMovieBuild(settings, tool) != shell::RunOutcome::kSucceeded) return port.LastText();
  return {};
}

// A sound stream of `samples` unsigned 8-bit samples: a slow saw.
inline Bytes SoundBytes(size_t samples) {
  Bytes sound(samples);
  for (size_t i = 0; i < samples; ++i) sound[i] = static_cast<uint8_t>(64 + (i / 8) % 128);
  return sound;
}

// Index entries of a movie folder: the wait and position of each kept frame.
inline std::vector<format::FrameEntry> IndexEntries(const Bytes& index) {
  std::vector<format::FrameEntry> entries;
  for (size_t at = format::kIndexHeaderBytes; at + 2 * format::kFrameEntryBytes <= index.size(); at += format::kFrameEntryBytes) {
    entries.push_back(format::ReadFrameEntry(std::span<const uint8_t, format::kFrameEntryBytes>(index.data() + at, format::kFrameEntryBytes)));
  }
  return entries;
}

}  // namespace reelplay::testing
