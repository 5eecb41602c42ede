// The frame encoder: writes one FrameRecord (layout in movie_format.h) for the
// window in `current`, drawn into the target page that still shows `older`
// while the other page shows `shown`, and counts what the record costs.
//
// Cost: +15 for a block copy, +2 for each address command, +1 for each literal
// pixel byte; count bytes, bank bytes, palette, copy header and end mark are free.
#pragma once

#include <cstdint>
#include <span>

#include "format/movie.h"

namespace reelpack {

inline constexpr int32_t kNoCostLimit = INT32_MAX;
inline constexpr int32_t kFinalEncodingStartCost = 30;
inline constexpr int32_t kBlockCopyCost = 15;
inline constexpr int32_t kAddressCommandCost = 2;
inline constexpr int kRowCostFactor = 62;
inline constexpr int kOlderRowCostBias = 4;
inline constexpr int kShownRowCostBias = 2;
inline constexpr int kCopyRowCostPerByte = 28;
inline constexpr int kCopyRowCostBase = 124;
inline constexpr int kMinSkipRun = 3;            // agreeing bytes worth an address command
inline constexpr int kForcedAddressAfter = 16000;  // literals since the last skip

// The four window buffers of the encoder, RowBytes × height bytes each, row after row.
struct FrameWindows {
  const uint8_t* current = nullptr;
  const uint8_t* shown = nullptr;
  const uint8_t* older = nullptr;
  uint8_t* base = nullptr;  // scratch: what the target page holds after the block copy
};

// Commands a scan of one row would need against a reference row: 2 for every
// run of 3 or more agreeing bytes, 1 for every other byte.
int RowScanCount(const uint8_t* current_row, const uint8_t* reference_row, int row_bytes);

// The fewest leading bytes, over all window rows, in which shown and older agree.
int CommonLeftBytes(const format::WindowGeometry& g, const uint8_t* shown, const uint8_t* older);

inline int CopyRowCost(const format::WindowGeometry& g, int common_left_bytes) {
  return kCopyRowCostPerByte * (g.row_bytes - common_left_bytes) + kCopyRowCostBase;
}

// The first window row of the band copied from the other page: the first d
// (1 ≤ d < height) for which, for every p from d on, the older row costs of
// rows 0..d-1 plus the shown row costs of rows d..p-1 reach copy_row_cost × p.
// Returns the height when there is none. Costs may be negative.
int FindCopySplitRow(std::span<const int32_t> older_row_costs, std::span<const int32_t> shown_row_costs,
                     int copy_row_cost);

// Writes the record into out (at least format::kMaxRecordBytes long) and returns its
// length; raises cost and stops adding commands once cost has reached limit.
// Returns 0 and writes nothing when out is too short or the page is not 0 or 1.
int32_t EncodeFrame(const format::WindowGeometry& g, const FrameWindows& windows, int target_page,
                    std::span<const uint8_t, format::kPaletteBytes> palette, std::span<uint8_t> out, int32_t& cost,
                    int32_t limit);

}  // namespace reelpack
