/*
 * Finds non-zero pixels outside the top-left window by testing the bytes right of it line by line
 * and then the lines below it, and words the note about them for the command line or the dialog.
 */
#include "reelpack/beyond_window.h"

#include <algorithm>

#include "shell/command_line_text.h"
#include "format/s05.h"
#include "format/screen.h"

namespace reelpack {
namespace {

constexpr std::string_view kNote =
    "画像がウィンドウ（%s × %s）からはみ出しています: 右か下の部分は動画に入っていません; --width/--height "
    "を見て下さい";
constexpr std::string_view kDialogNote =
    "画像がウィンドウ（%s × %s）からはみ出しています: 右か下の部分は動画に入っていません; 横幅 X と縦幅 Y "
    "を見て下さい";

bool AllZero(std::span<const uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

}  // namespace

bool ReachesBeyondWindow(std::span<const uint8_t> s05_image, int width, int height) {
  // Comes before the subspan calls, which are undefined behaviour when the offset or count passes
  // the end of the data.
  if (s05_image.size() < static_cast<size_t>(format::kS05FileSize)) return false;
  const std::span<const uint8_t> pixels = s05_image.subspan(format::kS05PixelOffset, format::kScreenPixelBytes);
  // Two pixels share a byte, so an even width ends on a byte boundary: 184 gives 92, leaving 36 of
  // a line's 128 bytes to test.
  const int window_line_bytes = std::clamp(width, 0, format::kScreenWidth) / format::kPixelsPerByte;
  const int window_lines = std::clamp(height, 0, format::kScreenHeight);
  for (int line = 0; line < window_lines; ++line) {
    const size_t right_part = static_cast<size_t>(line * format::kScreenLineBytes + window_line_bytes);
    if (!AllZero(pixels.subspan(right_part, static_cast<size_t>(format::kScreenLineBytes - window_line_bytes)))) {
      return true;
    }
  }
  // With a height of 212 this part is empty, and all_of holds for an empty range, so the result is
  // false.
  return !AllZero(pixels.subspan(static_cast<size_t>(window_lines * format::kScreenLineBytes)));
}

std::string BeyondWindowNote(shell::MessageLanguage language, int width, int height) {
  return shell::TextIn(language, kNote, {std::to_string(width), std::to_string(height)});
}

std::string BeyondWindowDialogNote(shell::MessageLanguage language, int width, int height) {
  return shell::TextIn(language, kDialogNote, {std::to_string(width), std::to_string(height)});
}

}  // namespace reelpack
