// The check against the S05 series: a real movie matches its series frame by
// frame, and a changed pixel or colour in a source image is found where it is.
#include "reelplay/series_check.h"

#include <gtest/gtest.h>

#include <array>

#include "reelplay/screen_picture.h"
#include "reelplay/test_movie.h"
#include "shell/whole_file.h"

namespace reelplay {
namespace {

using testing::Bytes;

struct CheckedMovie {
  shell::TestFolder folder;
  testing::SeriesPlan plan;
  std::vector<Bytes> images;
  MovieFiles files;
  CheckedMovie() {
    images = testing::WriteSeries(folder, plan);
    EXPECT_EQ(testing::BuildMovie(folder, plan), "");
    MovieLocation location;
    EXPECT_EQ(LocateMovie(folder.path().string(), location), "");
    EXPECT_EQ(LoadMovieFiles(location, files), "");
  }
  // Plays the movie checking it against the series named `series`.
  std::string Check(SeriesCheck& check, PlayedMovie& movie) {
    return PlayMovie(files, movie, [&](const KeptFrame& kept, const format::DecodedFrame& decoded, const uint8_t*) {
      return check.Check(kept, decoded, movie.window.row_bytes, movie.window.height);
    });
  }
};

TEST(SeriesCheck, ARealMovieEqualsItsSeries) {
  CheckedMovie m;
  SeriesCheck check(m.folder / "0003.S05");
  PlayedMovie movie;
  ASSERT_EQ(m.Check(check, movie), "");
  EXPECT_EQ(check.compared(), static_cast<int>(movie.frames.size()));
  EXPECT_TRUE(check.mismatches().empty());
  EXPECT_EQ(check.SourcePath(12), m.folder / "0012.s05");
}

// A pixel of a kept frame's source changed: found at that pixel, in that frame only.
TEST(SeriesCheck, FindsTheFirstDifferingPixelOfEachDifferingFrame) {
  CheckedMovie m;
  PlayedMovie played;
  {
    SeriesCheck plain(m.folder / "0000.s05");
    ASSERT_EQ(m.Check(plain, played), "");
  }
  const KeptFrame target = played.frames[played.frames.size() / 2];
  struct Change {
    int x, y;
  };
  const Change changes[] = {{0, 0}, {1, 0}, {m.plan.width - 1, m.plan.height - 1}, {37, 20}};
  for (const Change& c : changes) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    Bytes image = m.images[static_cast<size_t>(target.source_frame)];
    uint8_t& byte = image[format::kS05PixelOffset + static_cast<size_t>(c.y) * 128 + static_cast<size_t>(c.x / 2)];
    const int shift = c.x % 2 == 0 ? 4 : 0;
    const int entry = (byte >> shift) & 0x0F;
    const int other = entry ^ 1;  // the palette has 16 different colours
    byte = static_cast<uint8_t>((byte & ~(0x0F << shift)) | other << shift);
    m.folder.Write(shell::FrameNumberText(static_cast<int>(target.source_frame)) + ".S05", image);

    SeriesCheck check(m.folder / "0000.S05");
    PlayedMovie movie;
    ASSERT_EQ(m.Check(check, movie), "");
    ASSERT_EQ(check.mismatches().size(), 1u);
    const FrameMismatch& mismatch = check.mismatches()[0];
    EXPECT_EQ(mismatch.frame.source_frame, target.source_frame);
    EXPECT_EQ(mismatch.pixel.x, c.x);
    EXPECT_EQ(mismatch.pixel.y, c.y);
    EXPECT_EQ(mismatch.pixel.source_entry, other);
    EXPECT_EQ(mismatch.pixel.source_code, EntryColourCode(std::span<const uint8_t>(image).subspan(format::kS05PaletteOffset, 32), other));
    EXPECT_NE(mismatch.pixel.movie_code, mismatch.pixel.source_code);
    m.folder.Write(shell::FrameNumberText(static_cast<int>(target.source_frame)) + ".S05", m.images[static_cast<size_t>(target.source_frame)]);
  }
}

// The movie orders each palette anew: entry numbers differ, colours must not.
TEST(FirstDifference, ComparesColoursNotEntryNumbers) {
  const int row_bytes = 8, height = 2;
  Bytes s05(format::kS05FileSize, 0);
  std::array<uint8_t, 32> palette{};
  Bytes window(static_cast<size_t>(row_bytes * height));
  for (int k = 0; k < 16; ++k) {
    // Source entry k has colour code k * 31 (red, green, blue bits), the movie has it at entry 15 - k.
    const int code = k * 31;
    s05[format::kS05PaletteOffset + 2 * k] = static_cast<uint8_t>((code / 64) * 16 + code % 8);
    s05[format::kS05PaletteOffset + 2 * k + 1] = static_cast<uint8_t>(code / 8 % 8);
    palette[static_cast<size_t>(2 * (15 - k))] = s05[format::kS05PaletteOffset + 2 * k];
    palette[static_cast<size_t>(2 * (15 - k) + 1)] = s05[format::kS05PaletteOffset + 2 * k + 1];
  }
  for (int y = 0; y < height; ++y) {
    for (int b = 0; b < row_bytes; ++b) {
      const int left = (y * 5 + b) % 16, right = (b * 3 + 1) % 16;
      s05[format::kS05PixelOffset + static_cast<size_t>(y) * 128 + static_cast<size_t>(b)] = static_cast<uint8_t>(left << 4 | right);
      window[static_cast<size_t>(y * row_bytes + b)] = static_cast<uint8_t>((15 - left) << 4 | (15 - right));
    }
  }
  EXPECT_FALSE(FirstDifference(window, palette, row_bytes, height, s05).has_value());
  // Beyond the window the source may hold anything.
  s05[format::kS05PixelOffset + row_bytes] = 0x55;
  s05[format::kS05PixelOffset + 2 * 128] = 0x55;
  EXPECT_FALSE(FirstDifference(window, palette, row_bytes, height, s05).has_value());
  // The right pixel of byte 3 of row 1, then also the left pixel of byte 1 of row 1.
  window[static_cast<size_t>(row_bytes + 3)] ^= 0x01;
  auto difference = FirstDifference(window, palette, row_bytes, height, s05);
  ASSERT_TRUE(difference.has_value());
  EXPECT_EQ(difference->x, 7);
  EXPECT_EQ(difference->y, 1);
  window[static_cast<size_t>(row_bytes + 1)] ^= 0x10;
  difference = FirstDifference(window, palette, row_bytes, height, s05);
  ASSERT_TRUE(difference.has_value());
  EXPECT_EQ(difference->x, 2);
  EXPECT_EQ(difference->y, 1);
}

TEST(SeriesCheck, AMissingOrShortSourceImageIsAMessage) {
  CheckedMovie m;
  PlayedMovie played;
  {
    SeriesCheck plain(m.folder / "0000.s05");
    ASSERT_EQ(m.Check(plain, played), "");
  }
  const std::string last = shell::FrameNumberText(static_cast<int>(played.frames.back().source_frame)) + ".S05";
  {
    m.folder.Write(last, Bytes(100, 0));
    SeriesCheck check(m.folder / "0000.s05");
    PlayedMovie movie;
    const std::string message = m.Check(check, movie);
#ifdef _WIN32
    // Windows opens the name as the series gives it, in any letter case.
    EXPECT_NE(message.find(shell::FrameNumberText(static_cast<int>(played.frames.back().source_frame)) + ".s05"),
              std::string::npos)
        << message;
#else
    EXPECT_NE(message.find(last), std::string::npos) << message;
#endif
    EXPECT_NE(message.find("100 bytes"), std::string::npos) << message;
  }
  {
    std::filesystem::remove(m.folder.path() / last);
    SeriesCheck check(m.folder / "0000.s05");
    PlayedMovie movie;
    const std::string message = m.Check(check, movie);
    EXPECT_NE(message.find(shell::kFileNotFound), std::string::npos) << message;
    EXPECT_NE(message.find("kept frame " + std::to_string(played.frames.size() - 1)), std::string::npos) << message;
  }
}

TEST(SeriesNameProblem, TakesNamesAsReelpackReadsThem) {
  EXPECT_EQ(SeriesNameProblem("screens/0000.S05"), "");
  EXPECT_EQ(SeriesNameProblem("clip0042.s05 "), "");
  EXPECT_NE(SeriesNameProblem("screens/0000.bmp"), "");
  EXPECT_NE(SeriesNameProblem("000.s05"), "");
}

}  // namespace
}  // namespace reelplay
