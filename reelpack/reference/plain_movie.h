// The movie builder's encoder and palette order search written the plain way,
// step for step: every trial remaps the whole window, scans every row against
// both references, searches the copy split row by row and encodes its record
// (into scratch) up to the limit. The benchmark measures the fast ones against
// it, and the tests check that both give the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "reelpack/frame_encoder.h"
#include "format/movie.h"
#include "reelpack/palette_order.h"

namespace reelpack::reference {

// The copy split as first described: for each d, accumulate row by row.
int FindCopySplitRow(std::span<const int32_t> older_row_costs, std::span<const int32_t> shown_row_costs,
                     int copy_row_cost);

// EncodeFrame written plainly, with the split search above. Same contract as
// reelpack::EncodeFrame.
int32_t EncodeFrame(const format::WindowGeometry& g, const reelpack::FrameWindows& windows, int target_page,
                    std::span<const uint8_t, format::kPaletteBytes> palette, std::span<uint8_t> out,
                    int32_t& cost, int32_t limit);

// OrderPalette written plainly: each trial is a full encoding into `scratch`
// (at least format::kMaxRecordBytes) with limit = the round's best. `base` is the
// encoder's scratch window.
bool OrderPalette(const format::WindowGeometry& g, std::span<uint8_t> frame_file, const uint8_t* shown,
                  const uint8_t* older, uint8_t* base, int level, uint8_t* current, std::span<uint8_t> scratch,
                  const reelpack::SearchCheck& check);

// A whole build over frames (changed in place), as the run makes it, with the
// plain search: the stream (its used length) and the index.
struct Movie {
  std::vector<uint8_t> stream;
  std::vector<uint8_t> index;
  int kept = 0;
};
Movie BuildMovie(const format::WindowGeometry& g, int level, std::span<std::vector<uint8_t>> frames);

}  // namespace reelpack::reference
