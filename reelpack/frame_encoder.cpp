/*
 * Turns one window of pixels into a palette, a block-copy header and a stream of address and
 * literal commands. EncodeFrame first prices each row against both pages with RowScanCount, and
 * FindCopySplitRow weighs those costs against the price of a copied row to choose where the block
 * copy starts. It then builds in base what the target page will hold after that copy, and the
 * command loop writes only where current differs from base. Base must therefore be complete before
 * the loop starts, and CommandWriter's bank must follow the commands already written.
 */
#include "reelpack/frame_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace reelpack {
namespace {

// Writes the commands of a record; tracks the write address's bank.
struct CommandWriter {
  const format::WindowGeometry& g;
  int target_page;
  std::span<uint8_t> out;
  int32_t q;
  int bank;

  // An address command for window position e, short when e lies in the current bank.
  void Address(int e) {
    // With 16,384-byte banks, offset 22,436 on page 1 gives bank 1 + 2 = 3, high 87 % 64 = 23 and
    // low 164. The bank byte is left out while the bank stays the same, so bank has to change with
    // each long command.
    int offset = format::WindowOffset(g, e);
    int new_bank = offset / format::kBankBytes + 2 * target_page;
    auto high = static_cast<uint8_t>((offset / 256) % 64);
    auto low = static_cast<uint8_t>(offset % 256);
    if (new_bank == bank) {
      out[q++] = static_cast<uint8_t>(format::kShortAddressCommand + high);
      out[q++] = low;
    } else {
      out[q++] = static_cast<uint8_t>(format::kLongAddressCommand + high);
      out[q++] = low;
      out[q++] = static_cast<uint8_t>(new_bank);
      bank = new_bank;
    }
  }
};

}  // namespace

int RowScanCount(const uint8_t* current_row, const uint8_t* reference_row, int row_bytes) {
  int n = 0;
  int i = 0;
  while (i < row_bytes) {
    if (current_row[i] == reference_row[i]) {
      // A run shorter than kMinSkipRun falls through and is counted one byte at a time.
      int j = i;
      while (j < row_bytes && current_row[j] == reference_row[j]) ++j;
      if (j - i >= kMinSkipRun) {
        n += 2;
        i = j;
        continue;
      }
    }
    n += 1;
    i += 1;
  }
  return n;
}

int CommonLeftBytes(const format::WindowGeometry& g, const uint8_t* shown, const uint8_t* older) {
  // The result can only shrink from row to row, so later rows are compared no further than the
  // current minimum. Identical pages give row_bytes.
  int common = g.row_bytes;
  for (int r = 0; r < g.height && common > 0; ++r) {
    const uint8_t* s = shown + r * g.row_bytes;
    const uint8_t* o = older + r * g.row_bytes;
    int b = 0;
    while (b < common && s[b] == o[b]) ++b;
    common = b;
  }
  return common;
}

int FindCopySplitRow(std::span<const int32_t> older_row_costs, std::span<const int32_t> shown_row_costs,
                     int copy_row_cost) {
  // Heights 0 and 1 leave no candidate row and return the height itself.
  const int height = static_cast<int>(std::min(older_row_costs.size(), shown_row_costs.size()));
  if (height > format::kScreenHeight) return height;
  // Row d is the split when older(0..d-1) + shown(d..p-1) >= copy_row_cost * p
  // for every p >= d, that is when older(0..d-1) - shown(0..d-1) plus the
  // smallest shown(0..p-1) - copy_row_cost * p over p >= d is not negative.
  std::array<int64_t, format::kScreenHeight + 1> shown_prefix{};
  for (int r = 0; r < height; ++r) shown_prefix[r + 1] = shown_prefix[r] + shown_row_costs[r];
  std::array<int64_t, format::kScreenHeight + 1> least_after{};  // min over p in [d, height-1]
  int64_t least = std::numeric_limits<int64_t>::max();
  // Going backwards makes each minimum available in one step, so the whole search is linear. With
  // older costs of 80, shown costs of 10, a copy cost of 50 and height 3, least_after is -80 for
  // both rows; row 1 gives 80 - 10 - 80 = -10 and row 2 gives 160 - 20 - 80 = 60, so 2 is
  // returned.
  for (int p = height - 1; p >= 1; --p) {
    least = std::min(least, shown_prefix[p] - int64_t{copy_row_cost} * p);
    least_after[p] = least;
  }
  int64_t older_prefix = 0;
  for (int d = 1; d < height; ++d) {
    older_prefix += older_row_costs[d - 1];
    if (older_prefix - shown_prefix[d] + least_after[d] >= 0) return d;
  }
  return height;
}

int32_t EncodeFrame(const format::WindowGeometry& g, const FrameWindows& windows, int target_page,
                    std::span<const uint8_t, format::kPaletteBytes> palette, std::span<uint8_t> out, int32_t& cost,
                    int32_t limit) {
  // A geometry outside the screen is refused too, before out, base or cost is touched.
  if (out.size() < static_cast<size_t>(format::kMaxRecordBytes) || (target_page != 0 && target_page != 1) ||
      g.row_bytes < 1 || g.row_bytes > format::kScreenLineBytes || g.height < 1 || g.height > format::kScreenHeight) {
    return 0;
  }
  const int rb = g.row_bytes;
  const int height = g.height;
  const uint8_t* cur = windows.current;
  uint8_t* base = windows.base;
  std::memcpy(out.data(), palette.data(), format::kPaletteBytes);

  std::array<int32_t, format::kScreenHeight> older_costs{};
  std::array<int32_t, format::kScreenHeight> shown_costs{};
  for (int r = 0; r < height; ++r) {
    const uint8_t* row = cur + r * rb;
    // The biases can make a cost negative: a fully agreeing row scans as 2, which is -124 against
    // older and 0 against shown.
    older_costs[r] = kRowCostFactor * (RowScanCount(row, windows.older + r * rb, rb) - kOlderRowCostBias);
    shown_costs[r] = kRowCostFactor * (RowScanCount(row, windows.shown + r * rb, rb) - kShownRowCostBias);
  }
  const int common = CommonLeftBytes(g, windows.shown, windows.older);
  const int split = FindCopySplitRow(std::span(older_costs).first(height), std::span(shown_costs).first(height),
                                     CopyRowCost(g, common));

  std::memcpy(base, windows.older, static_cast<size_t>(g.Bytes()));
  int d = -g.top;
  if (split != height && common != rb) {
    d = split;
    // Whole rows may be taken from shown although the header describes a narrower band, because
    // the leading common bytes are equal on both pages.
    std::memcpy(base + d * rb, windows.shown + d * rb, static_cast<size_t>((height - d) * rb));
    cost += kBlockCopyCost;
  }
  out[format::kCopyLineOffset] = static_cast<uint8_t>((d + g.top) & 0xFF);
  // The band is the last rb - common bytes of a screen line, at two pixels a byte: 82 bytes on
  // page 1 give 1 + 2 * 46 = 93.
  out[format::kCopyColumnOffset] = static_cast<uint8_t>((target_page + 2 * (format::kScreenLineBytes - (rb - common))) & 0xFF);
  out[format::kCopyCountOffset] = static_cast<uint8_t>((height - d) & 0xFF);

  CommandWriter writer{g, target_page, out, format::kRecordHeaderBytes, 2 * target_page};
  const int size = g.Bytes();
  int e = 0;
  bool address_set = true;  // the decoder starts at the window's top-left byte
  int k = 0;                // literals in the current block
  int s = 0;                // literals since the last skip or row-start command
  int32_t count_at = 0;     // where the current block's count byte stands
  while (e < size && cost < limit) {
    if (base[e] == cur[e]) {
      int end = e;
      while (end < size && base[end] == cur[end]) ++end;
      if (end - e >= kMinSkipRun) {
        s = 0;
        e = end;
        // A run may cross row ends and reach the end of the window, where the address just past
        // the last row is still written and charged.
        writer.Address(e);
        k = 0;
        cost += kAddressCommandCost;
        address_set = true;
        continue;
      }
    }
    // Rows of a narrow window are not adjacent on the screen, so literals can't run on into the
    // next row. After a skip the address is already right.
    if (rb != format::kScreenLineBytes && e % rb == 0 && !address_set) {
      s = 0;
      writer.Address(e);
      k = 0;
      cost += kAddressCommandCost;
    }
    address_set = false;
    if (k == 0) count_at = writer.q++;
    // The count byte holds the literals minus one and is rewritten with each literal, so it is
    // correct wherever the limit ends the loop.
    out[count_at] = static_cast<uint8_t>(k);
    ++k;
    out[writer.q++] = cur[e];
    ++e;
    if (k == format::kLiteralBlockMax) {
      k = 0;
      // s lags one behind here: after 125 full blocks it is 15,999, after 126 it is 16,127. It is
      // not reset, so each later full block gets an address as well.
      if (s > kForcedAddressAfter) {
        writer.Address(e);
        cost += kAddressCommandCost;
      }
    }
    cost += 1;
    s += 1;
  }
  for (uint8_t byte : format::kEndMark) out[writer.q++] = byte;
  return writer.q;
}

}  // namespace reelpack
