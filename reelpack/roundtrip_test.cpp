// Round trip: S05 series through the movie build, the stream decoded back,
// and every kept frame compared colour for colour with its source frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "reelpack/build_run.h"
#include "format/movie.h"
#include "format/movie_decoder.h"
#include "samplegen/samplegen.h"
#include "shell/fake_port.h"
#include "shell/test_folder.h"
#include "shell/text.h"
#include "picbake/conversion_run.h"

namespace reelpack {
namespace {

using Bytes = std::vector<uint8_t>;

// The S05 image as the movie build reads it.
constexpr size_t kS05Bytes = 30375;
constexpr size_t kS05PixelOffset = 7;
constexpr size_t kS05PaletteOffset = 30343;
constexpr int kLineBytes = 128;
constexpr int kLines = 212;

struct Frame {
  std::array<uint8_t, 32> palette{};
  Bytes pixels = Bytes(static_cast<size_t>(kLineBytes) * kLines, 0);  // the whole pixel area
};

Bytes S05File(const Frame& f) {
  Bytes file(kS05Bytes, 0);
  file[0] = 0xFE;
  file[3] = 0x9F;
  file[4] = 0x76;
  std::copy(f.pixels.begin(), f.pixels.end(), file.begin() + kS05PixelOffset);
  std::copy(f.palette.begin(), f.palette.end(), file.begin() + kS05PaletteOffset);
  return file;
}

uint16_t Colour(const uint8_t* palette, int index) {
  return static_cast<uint16_t>(palette[2 * index] << 8 | palette[2 * index + 1]);
}

// ---------------------------------------------------------------------------
// Random series: runs of equal pixels, and frames made from the ones before
// them so that skips, copy bands, repeats and drops all happen.

class RandomSeries {
 public:
  RandomSeries(uint32_t seed, int row_bytes, int height) : rng_(seed), row_bytes_(row_bytes), height_(height) {}

  // Frame 0 is a few patches on index 0. Each later frame is made from the
  // last two calm frames (the ones the build most likely kept); an all-new
  // frame is noise that is most likely dropped, and nothing is made from it.
  std::vector<Frame> Make(int count) {
    std::vector<Frame> frames;
    std::vector<size_t> calm;
    for (int t = 0; t < count; ++t) {
      Frame f;
      bool is_calm = true;
      if (t == 0) {
        f.palette = NewPalette();
        AddPatches(f, 3, 10);
      } else {
        const Frame& last = frames[calm.back()];
        const Frame& older = frames[calm.size() >= 2 ? calm[calm.size() - 2] : calm.back()];
        f = last;
        switch (rng_() % 8) {
          case 0:
          case 1:
            AddPatches(f, 1, 6);
            break;
          case 2: {  // the older frame, with a band of the last one
            f = older;
            const int row = Pick(0, height_ - 1), rows = Pick(1, height_ - row);
            const int from = Pick(0, row_bytes_ - 1);
            for (int y = row; y < row + rows; ++y) {
              std::copy_n(last.pixels.begin() + y * kLineBytes + from, row_bytes_ - from,
                          f.pixels.begin() + y * kLineBytes + from);
            }
            break;
          }
          case 3:  // a repeat of the older frame
            f = older;
            break;
          case 4:  // scrolled down by one line
            for (int y = kLines - 1; y > 0; --y) {
              std::copy_n(last.pixels.begin() + (y - 1) * kLineBytes, kLineBytes, f.pixels.begin() + y * kLineBytes);
            }
            break;
          case 5:  // all new
            FillRuns(f, 0, kLines, 0, kLineBytes);
            is_calm = false;
            break;
          case 6:  // the same colours under other indices
            Renumber(f);
            break;
          default:  // other colours for the same indices
            f.palette = NewPalette();
            break;
        }
      }
      // Outside the window: noise that the build must ignore.
      for (int y = 0; y < kLines; ++y) {
        for (int b = (y < height_ ? row_bytes_ : 0); b < kLineBytes; ++b) {
          f.pixels[static_cast<size_t>(y) * kLineBytes + b] = static_cast<uint8_t>(rng_());
        }
      }
      if (is_calm) calm.push_back(frames.size());
      frames.push_back(std::move(f));
    }
    return frames;
  }

 private:
  int Pick(int low, int high) { return low + static_cast<int>(rng_() % static_cast<uint32_t>(high - low + 1)); }

  std::array<uint8_t, 32> NewPalette() {
    std::array<uint8_t, 32> p{};
    for (int k = 0; k < 16; ++k) {
      const uint32_t c = rng_() % 512;
      p[2 * k] = static_cast<uint8_t>((c / 64) * 16 + c % 8);
      p[2 * k + 1] = static_cast<uint8_t>((c / 8) % 8);
    }
    return p;
  }

  // low to high patches of runs, each up to 8 rows of up to 24 bytes.
  void AddPatches(Frame& f, int low, int high) {
    for (int i = 0, n = Pick(low, high); i < n; ++i) {
      const int row = Pick(0, height_ - 1), byte = Pick(0, row_bytes_ - 1);
      FillRuns(f, row, std::min(height_, row + Pick(1, 8)), byte, std::min(row_bytes_, byte + Pick(1, 24)));
    }
  }

  // Runs of 1 to 24 equal pixels over lines [y0, y1), bytes [b0, b1).
  void FillRuns(Frame& f, int y0, int y1, int b0, int b1) {
    for (int y = y0; y < y1; ++y) {
      int left = 0;
      uint8_t index = 0;
      for (int x = 2 * b0; x < 2 * b1; ++x) {
        if (left == 0) {
          left = Pick(1, 24);
          index = static_cast<uint8_t>(rng_() % 16);
        }
        --left;
        uint8_t& byte = f.pixels[static_cast<size_t>(y) * kLineBytes + x / 2];
        byte = x % 2 == 0 ? static_cast<uint8_t>((byte & 0x0F) | index << 4) : static_cast<uint8_t>((byte & 0xF0) | index);
      }
    }
  }

  void Renumber(Frame& f) {
    std::array<uint8_t, 16> to{};
    for (int k = 0; k < 16; ++k) to[k] = static_cast<uint8_t>(k);
    std::shuffle(to.begin(), to.end(), rng_);
    std::array<uint8_t, 32> palette{};
    for (int k = 0; k < 16; ++k) {
      palette[2 * to[k]] = f.palette[2 * k];
      palette[2 * to[k] + 1] = f.palette[2 * k + 1];
    }
    f.palette = palette;
    for (uint8_t& byte : f.pixels) byte = static_cast<uint8_t>(to[byte >> 4] << 4 | to[byte & 0x0F]);
  }

  std::mt19937 rng_;
  int row_bytes_;
  int height_;
};

void WriteSeries(const shell::TestFolder& folder, const std::vector<Frame>& frames) {
  for (size_t n = 0; n < frames.size(); ++n) {
    folder.Write(shell::FrameNumberText(static_cast<int>(n)) + ".S05", S05File(frames[n]));
  }
}

// ---------------------------------------------------------------------------
// Natural-looking series: the sample pictures as picbake converts them.

void MakeSampleSeries(const shell::TestFolder& folder, int frames, int width, int height) {
  for (int n = 0; n < frames; ++n) {
    folder.Write("clip" + shell::FrameNumberText(n) + ".bmp",
                 samplegen::EncodeBmp(width, height, samplegen::SamplePicture(n, width, height)));
  }
  picbake::ConversionSettings settings;
  settings.source_name = folder / "clip0000.bmp";
  settings.end = frames - 1;
  settings.output_folder = folder.path().string();
  shell::FakePort port;
  shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
  ASSERT_EQ(picbake::RunConversion(settings, tool, 1), shell::RunOutcome::kSucceeded) << port.LastText();
}

// ---------------------------------------------------------------------------

struct BuildCase {
  const char* series;  // "random" or "sample"
  uint32_t seed;
  int frames;
  int width, height, level;
};

struct RoundTripTally {
  int kept = 0, dropped = 0, copies = 0;
};

// Builds the series in folder, decodes the output and compares every kept
// frame with its source.
void BuildAndCompare(const shell::TestFolder& folder, const BuildCase& c, RoundTripTally& tally) {
  const int row_bytes = c.width / 2;
  const int top = (kLines - c.height) / 2;
  const int start = top * kLineBytes + kLineBytes - row_bytes;

  MovieSettings settings;
  settings.file_field = folder / "0000.s05";
  settings.end_number = c.frames - 1;
  settings.window_width = c.width;
  settings.window_height = c.height;
  settings.optimisation_level = c.level;
  settings.output_folder = folder.path().string();
  shell::FakePort port;
  shell::Tool tool(kProgramName, kWorkSlots, port);
  ASSERT_EQ(RunMovieBuild(settings, tool), shell::RunOutcome::kSucceeded) << port.LastText();

  const Bytes stream = folder.Read(std::string(format::kMovieStreamName));
  const Bytes index = folder.Read(std::string(format::kMovieIndexName));
  ASSERT_GE(index.size(), 10u);
  const size_t entries = (index.size() - 10) / 5;
  EXPECT_EQ(port.LastText(), std::to_string(entries) + std::string(kFramesMadeSuffix));
  const Bytes header(index.begin(), index.begin() + 5);
  EXPECT_EQ(header, (Bytes{static_cast<uint8_t>((128 - row_bytes) / 8), static_cast<uint8_t>(start & 0xFF),
                           static_cast<uint8_t>(start >> 8), static_cast<uint8_t>((stream.size() + 524287) / 524288),
                           0}));

  std::vector<format::DecodedFrame> decoded;
  ASSERT_EQ(format::DecodeMovie(stream, index, c.height, decoded), "") << "at entry " << decoded.size();
  ASSERT_EQ(decoded.size(), entries);

  int wait_sum = 0;
  int last_frame = -1;
  for (size_t k = 0; k < decoded.size(); ++k) {
    const format::DecodedFrame& d = decoded[k];
    SCOPED_TRACE(testing::Message() << "entry " << k);
    wait_sum += d.wait;
    // The waits up to entry k add up to 2 × (frame + 1), one less when shown early.
    const int frame = (wait_sum + 1) / 2 - 1;
    ASSERT_GT(frame, last_frame);
    ASSERT_LT(frame, c.frames);
    tally.dropped += frame - last_frame - 1;
    last_frame = frame;
    ++tally.kept;
    if (d.copy_lines > 0) ++tally.copies;
    EXPECT_EQ(d.bytes_outside_window, 0);
    EXPECT_EQ(d.addresses_outside_window, 0);
    // A record without a copy band holds height + top in its copy count.
    if (d.copy_lines == 0) {
      EXPECT_EQ(stream[static_cast<size_t>(d.position) + format::kCopyCountOffset], c.height + top);
    }

    const Bytes source = folder.Read(shell::FrameNumberText(frame) + ".S05");
    ASSERT_EQ(source.size(), kS05Bytes);
    const uint8_t* source_palette = source.data() + kS05PaletteOffset;
    int differing = 0;
    for (int r = 0; r < c.height; ++r) {
      for (int b = 0; b < row_bytes; ++b) {
        const uint8_t got = d.window[static_cast<size_t>(r) * row_bytes + b];
        const uint8_t want = source[kS05PixelOffset + static_cast<size_t>(r) * kLineBytes + b];
        for (const int shift : {4, 0}) {
          if (Colour(d.palette.data(), (got >> shift) & 0x0F) != Colour(source_palette, (want >> shift) & 0x0F)) {
            if (++differing <= 3) ADD_FAILURE() << "frame " << frame << " row " << r << " byte " << b;
          }
        }
      }
    }
    EXPECT_EQ(differing, 0) << "frame " << frame;
  }
  tally.dropped += c.frames - 1 - last_frame;
  // The sum of all waits: 2 × (last kept frame + 1), less the tick it gave back.
  if (last_frame >= 0) {
    EXPECT_TRUE(wait_sum == 2 * (last_frame + 1) || wait_sum == 2 * (last_frame + 1) - 1) << wait_sum;
  }
}

TEST(RoundTrip, RandomSeriesDecodeToTheirSources) {
  const BuildCase cases[] = {
      {"random", 1, 12, 184, 138, 1}, {"random", 2, 12, 184, 138, 2}, {"random", 3, 8, 184, 138, 3},
      {"random", 4, 8, 184, 137, 2},  {"random", 5, 12, 16, 16, 3},   {"random", 6, 8, 256, 212, 3},
      {"random", 7, 6, 256, 211, 1},  {"random", 8, 10, 40, 17, 2},
  };
  RoundTripTally tally;
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " × " << c.height << " level " << c.level << " seed " << c.seed);
    shell::TestFolder folder;
    WriteSeries(folder, RandomSeries(c.seed, c.width / 2, c.height).Make(c.frames));
    const int kept_before = tally.kept;
    BuildAndCompare(folder, c, tally);
    EXPECT_GT(tally.kept, kept_before);
  }
  // The series must have made the build keep, drop and copy.
  EXPECT_GT(tally.kept, 0);
  EXPECT_GT(tally.dropped, 0);
  EXPECT_GT(tally.copies, 0);
}

TEST(RoundTrip, SampleSeriesDecodeToTheirSources) {
  const BuildCase cases[] = {
      {"sample", 0, 10, 184, 138, 3},
      {"sample", 0, 4, 256, 212, 2},
      {"sample", 0, 12, 16, 16, 1},
  };
  RoundTripTally tally;
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " × " << c.height << " level " << c.level);
    shell::TestFolder folder;
    MakeSampleSeries(folder, c.frames, c.width, c.height);
    BuildAndCompare(folder, c, tally);
  }
  EXPECT_GT(tally.kept, 0);
}

}  // namespace
}  // namespace reelpack
