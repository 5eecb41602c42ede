/*
 * Compares the windows of a movie's kept frames with the S05 images they were made from. Check is
 * called for one frame at a time: it finds the source image, reads it into image_ and hands both
 * windows to FirstDifference. A returned message means that no comparison was possible; a
 * difference goes to mismatches_ and still returns "".
 */
#include "reelplay/series_check.h"

#include "format/movie.h"
#include "format/names.h"
#include "reelplay/movie_files.h"
#include "reelplay/screen_picture.h"
#include "shell/command_line_text.h"
#include "shell/text.h"
#include "shell/whole_file.h"

namespace reelplay {
namespace {

constexpr std::string_view kSeriesExtension = ".s05";
constexpr size_t kNumberAndExtension = 8;  // "0042.s05"

}  // namespace

std::string SeriesNameProblem(std::string_view series) {
  const std::string_view trimmed = shell::TrimTrailingWhiteSpace(series);
  if (!shell::EndsWithIgnoringCase(trimmed, kSeriesExtension)) {
    return shell::TextIn(shell::CommandLineLanguage(), "--check には連番のS05画像を指定して下さい（NAME0000.s05）");
  }
  // Counted in characters, not bytes, so a name with multi-byte characters is measured as the user
  // sees it.
  if (shell::CountCharacters(trimmed) < kNumberAndExtension) {
    return shell::TextIn(shell::CommandLineLanguage(), "--check には4桁の数字と .s05 で終わる名前を指定して下さい");
  }
  return {};
}

std::optional<PixelDifference> FirstDifference(std::span<const uint8_t> window, std::span<const uint8_t> palette,
                                               int row_bytes, int height, std::span<const uint8_t> s05) {
  const std::span<const uint8_t> source_palette = s05.subspan(format::kS05PaletteOffset, format::kPaletteBytes);
  for (int y = 0; y < height; ++y) {
    const uint8_t* got = window.data() + static_cast<size_t>(y) * static_cast<size_t>(row_bytes);
    // The two sides have different row steps: window rows lie close together, image rows a full
    // screen line apart. With 8 bytes a row, row 1 starts at byte 8 of the window but at byte 128
    // of the image's pixels.
    const uint8_t* want = s05.data() + format::kS05PixelOffset + static_cast<size_t>(y) * format::kScreenLineBytes;
    for (int b = 0; b < row_bytes; ++b) {
      for (int half = 0; half < 2; ++half) {
        // The high nibble is the left pixel and goes first, so the pixel reported is the leftmost
        // of the topmost differing row. The right half of byte 3 is x = 7.
        const int shift = half == 0 ? 4 : 0;
        const int movie_entry = (got[b] >> shift) & 0x0F;
        const int source_entry = (want[b] >> shift) & 0x0F;
        const int movie_code = EntryColourCode(palette, movie_entry);
        const int source_code = EntryColourCode(source_palette, source_entry);
        if (movie_code != source_code) return PixelDifference{2 * b + half, y, movie_entry, source_entry, movie_code, source_code};
      }
    }
  }
  return std::nullopt;
}

SeriesCheck::SeriesCheck(std::string_view series) : series_(shell::TrimTrailingWhiteSpace(series)) {}

std::string SeriesCheck::SourcePath(int64_t source_frame) const {
  return format::SeriesFrameName(series_, static_cast<int>(source_frame));
}

std::string SeriesCheck::Check(const KeptFrame& kept, const format::DecodedFrame& decoded, int row_bytes,
                               int height) {
  const std::string where = "kept frame " + std::to_string(kept.entry) + " is source frame " + std::to_string(kept.source_frame);
  // Stands before SourcePath, which narrows the number to int.
  if (kept.source_frame < 0 || kept.source_frame > shell::kLastFrameNumber) return where + ", which no four-digit name of the series has";
  const std::string path = SourcePath(kept.source_frame);
  int32_t length = 0;
  shell::MessageDetail detail;
  std::string message = shell::MeasureFile(path, length, &detail);
  // Each step runs only while there is no message. The length is tested before the read, so the
  // read asks only for bytes the file was measured to have.
  if (message.empty() && length < format::kS05FileSize) {
    message = std::to_string(length) + " bytes, shorter than an S05 image (" + std::to_string(format::kS05FileSize) + ")";
  }
  if (message.empty()) {
    image_.resize(static_cast<size_t>(format::kS05FileSize));
    message = shell::ReadFilePart(path, 0, format::kS05FileSize, image_.data(), &detail);
  }
  if (!message.empty()) return FileFailure(path, message, detail, where);
  // Counted only once the image has been read, so a frame that failed above is not among the
  // compared ones.
  ++compared_;
  if (auto difference = FirstDifference(decoded.window, decoded.palette, row_bytes, height, image_)) {
    mismatches_.push_back({kept, *difference});
  }
  return {};
}

}  // namespace reelplay
