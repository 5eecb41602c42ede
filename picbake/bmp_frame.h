// Reading the BMP frames of a series: the checks, the planes and the
// colour histogram of every frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "format/bmp.h"
#include "picbake/colour_code.h"
#include "format/screen.h"
#include "shell/work_memory.h"

namespace picbake {

// The largest picture is the whole screen.
inline constexpr int32_t kMaxWidth = format::kScreenWidth;
inline constexpr int32_t kMaxHeight = format::kScreenHeight;

inline constexpr std::string_view kWidthNotMultipleOf4 = "横幅が４の倍数ではありません";
inline constexpr std::string_view kPictureTooLarge =
    "画像の大きさが範囲を超えています。２５６×２１２までにして下さい。";
// A file that is not a bottom-up, uncompressed 24-bit bitmap with all its
// pixel rows present.
inline constexpr std::string_view kCannotHandleFile = "このファイルは扱えません";

// One loaded frame: its file bytes (a work block), its geometry and its
// colour histogram. Only frames that passed CheckFrame are stored.
struct FrameRecord {
  const uint8_t* bytes = nullptr;
  int32_t length = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;        // bytes per stored row
  int32_t pixel_offset = 0;  // where the bottom row begins
  int32_t info_header_size = 0;
  ColourHistogram histogram{};

  // The 3 bytes (blue, green, red) of pixel (x, y), y = 0 the top row.
  const uint8_t* Pixel(int32_t x, int32_t y) const {
    return bytes + pixel_offset + static_cast<int64_t>(height - 1 - y) * stride + 3 * x;
  }
};

// Every frame of a run's range, frame number first + i at index i.
struct FrameStore {
  int32_t first = 0;
  std::vector<FrameRecord> frames;

  int32_t last() const { return first + static_cast<int32_t>(frames.size()) - 1; }
  const FrameRecord& frame(int32_t number) const { return frames[static_cast<size_t>(number - first)]; }
};

// The working picture of a frame as the conversion reads it: three planes
// (0 red, 1 green, 2 blue) of width × height values 0..255, top row first,
// held elsewhere.
struct RgbPlanes {
  int32_t width = 0;
  int32_t height = 0;
  std::array<const int32_t*, 3> channel{};

  int32_t At(int32_t x, int32_t y, int c) const { return channel[c][static_cast<size_t>(y) * width + x]; }
};

// The same planes with every row split: the values of its even columns
// (x = 0, 2, …) first, then those of its odd columns, so that the two pixels
// of each pair, and their neighbours, lie side by side in the two halves.
struct SplitPlanes {
  int32_t width = 0;
  int32_t height = 0;
  std::array<const int32_t*, 3> channel{};

  const int32_t* Even(int c, int32_t y) const { return channel[c] + static_cast<size_t>(y) * width; }
  const int32_t* Odd(int c, int32_t y) const { return Even(c, y) + (width + 1) / 2; }
};

// Checks the bytes of one frame file and fills the geometry of record
// (bytes, length and the histogram are left alone). Returns "" or the text
// of the first failed check, and in reason (when given) that check's
// finding in words ("32 bits per pixel; 24 needed").
std::string CheckFrame(const uint8_t* bytes, int32_t length, FrameRecord& record, std::string* reason = nullptr);

// Counts the ColourCode of every pixel of a checked frame.
void CountColourHistogram(const FrameRecord& frame, ColourHistogram& histogram);

// The planes of a checked frame with the rows split as SplitPlanes reads
// them, written to planes[0..2] (width × height values each).
void FillSplitPlanes(const FrameRecord& frame, const std::array<int32_t*, 3>& planes);

// The input name of frame n: base + FrameNumberText(n) + ".bmp".
std::string InputFrameName(std::string_view base, int32_t number);

}  // namespace picbake
