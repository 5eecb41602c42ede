// The movie as it is built in memory: frame after frame is reordered, encoded,
// kept or dropped, and its record appended to the stream with its index entry.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/movie.h"
#include "reelpack/pacing.h"
#include "reelpack/palette_order.h"

namespace reelpack {

inline constexpr int64_t kInitialStreamBytes = 33554432;  // grown when a record would not fit
inline constexpr std::string_view kFrameTooSmall = "ファイルの容量が小さすぎます";

// A zero-filled byte buffer whose pages the system provides only when they are
// written, so a large stream buffer costs nothing until it is used.
struct ZeroedBytes {
  ZeroedBytes() = default;
  ~ZeroedBytes();
  ZeroedBytes(const ZeroedBytes&) = delete;
  ZeroedBytes& operator=(const ZeroedBytes&) = delete;
  uint8_t* data = nullptr;
  size_t size = 0;
};
// Makes the buffer at least `size` bytes, keeping its contents; false when refused.
bool GrowZeroedBytes(ZeroedBytes& bytes, size_t size);

struct MovieBuild {
  format::WindowGeometry geometry;
  int level = 3;
  // The stream as built; bytes between records (zones skipped before the
  // 4 MiB and 8 MiB marks) stay zero. Its used length is `position`.
  ZeroedBytes stream;
  std::vector<uint8_t> index;  // format::kIndexBufferBytes
  int64_t position = 0;        // where the next record starts
  int entry_count = 0;         // kept frames
  int target_page = 1;         // display page the next record is drawn into
  int32_t first_record_cost = -1;  // FrameCost of frame 0's final record; -1 until it is encoded
  PacingState pacing;
  // Window buffers, row_bytes × height bytes each.
  std::vector<uint8_t> current, shown, older, base;
  std::vector<uint8_t> record;  // the final encoding of the frame at hand
  PaletteSearch search;

  explicit MovieBuild(int search_threads = SearchThreads()) : search(search_threads) {}
};

// Resets the build for a run over this window at this level (0..10). Returns
// a message when the stream buffer cannot be had.
std::string StartMovieBuild(MovieBuild& build, const format::WindowGeometry& g, int level);

// Reorders and encodes frame number `frame` (an S05 image of at least
// format::kS05FileSize bytes, changed in place) and keeps or drops it. Returns
// false when check said stop; message gets a text when memory ran out.
bool AddMovieFrame(MovieBuild& build, int frame, std::span<uint8_t> frame_file, const SearchCheck& check,
                   std::string& message);

// Writes the end entry and the index header; returns the index length.
int32_t FinishMovieIndex(MovieBuild& build);

}  // namespace reelpack
