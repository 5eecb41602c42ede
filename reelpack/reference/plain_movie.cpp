/*
 * Turns a series of frames into a stream of difference records and an index of where each record
 * starts. For each frame the palette search renumbers the colours in the file, keeping the order
 * that encodes cheapest, and the resulting window is encoded once more for its target page. The
 * references are the last two kept windows, so frames must come in order and a dropped frame must
 * leave both alone. The search and the pacing go by cost, which is not the record's length.
 */
#include "reelpack/reference/plain_movie.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "reelpack/pacing.h"

namespace reelpack::reference {

using namespace reelpack;

// Returns the first d where older costs above d plus shown costs from d on never fall below
// copy_row_cost * p; height means no split. With copy_row_cost 124 and shown costs of 0, older
// costs {300, 0, 0} give 1, while {200, 0, 0} fail at p = 2 (200 < 248) and give 3.
int FindCopySplitRow(std::span<const int32_t> older_row_costs, std::span<const int32_t> shown_row_costs,
                     int copy_row_cost) {
  const int height = static_cast<int>(older_row_costs.size());
  for (int d = 1; d < height; ++d) {
    int32_t acc = 0;
    for (int r = 0; r < d; ++r) acc += older_row_costs[r];
    bool failed = false;
    for (int p = d; p < height; ++p) {
      if (acc < copy_row_cost * p) {
        failed = true;
        break;
      }
      acc += shown_row_costs[p];
    }
    if (!failed) return d;
  }
  return height;
}

int32_t EncodeFrame(const format::WindowGeometry& g, const FrameWindows& windows, int target_page,
                    std::span<const uint8_t, format::kPaletteBytes> palette, std::span<uint8_t> out, int32_t& cost,
                    int32_t limit) {
  const int rb = g.row_bytes;
  const int height = g.height;
  const uint8_t* cur = windows.current;
  uint8_t* base = windows.base;
  int32_t q = 0;
  for (int i = 0; i < format::kPaletteBytes; ++i) out[q++] = palette[i];

  std::array<int32_t, format::kScreenHeight> older_costs{}, shown_costs{};
  for (int r = 0; r < height; ++r) {
    older_costs[r] = 62 * (RowScanCount(cur + r * rb, windows.older + r * rb, rb) - 4);
    shown_costs[r] = 62 * (RowScanCount(cur + r * rb, windows.shown + r * rb, rb) - 2);
  }
  // Ends as the count of leading bytes that shown and older share in all rows; a copy need only
  // cover the rb - common bytes after them.
  int common = rb;
  for (int r = 0; r < height; ++r) {
    int b = 0;
    while (b < rb && windows.shown[r * rb + b] == windows.older[r * rb + b]) ++b;
    common = std::min(common, b);
  }
  int copy_row_cost = 28 * (rb - common) + 124;
  int split = FindCopySplitRow(std::span(older_costs).first(height), std::span(shown_costs).first(height),
                               copy_row_cost);

  // Models the target page before any literal is written: older, overlaid with shown from row d
  // when a copy is made. Skipping a byte is right only while this matches the page.
  for (int e = 0; e < rb * height; ++e) base[e] = windows.older[e];
  int d;
  // Without a copy, -g.top makes the first byte 0 and the third height + top, such as 138 + 37 =
  // 175.
  if (split == height || common == rb) {
    d = -g.top;
  } else {
    d = split;
    for (int e = d * rb; e < rb * height; ++e) base[e] = windows.shown[e];
    cost += 15;
  }
  out[q++] = static_cast<uint8_t>((d + g.top) % 256);
  out[q++] = static_cast<uint8_t>((target_page + 2 * (128 - (rb - common))) % 256);
  out[q++] = static_cast<uint8_t>((height - d) % 256);

  int bank = 2 * target_page;
  // Rows lie 128 bytes apart, and the bank is written only when it changes. With rb 92, start 4772
  // and page 0, e = 9200 gives o = 17572: C4 A4 01 on entering bank 1, 84 A4 once there.
  auto address = [&](int e) {
    int o = (e / rb) * 128 + (e % rb) + g.start;
    int new_bank = o / 16384 + 2 * target_page;
    if (new_bank == bank) {
      out[q++] = static_cast<uint8_t>(0x80 + (o / 256) % 64);
      out[q++] = static_cast<uint8_t>(o % 256);
    } else {
      out[q++] = static_cast<uint8_t>(0xC0 + (o / 256) % 64);
      out[q++] = static_cast<uint8_t>(o % 256);
      out[q++] = static_cast<uint8_t>(new_bank);
      bank = new_bank;
    }
  };
  int e = 0, k = 0, s = 0, count_at = 0;
  bool address_set = true;
  const int size = rb * height;
  // Stopping at the limit leaves a partial record whose cost is not below the limit, so a search
  // trial cut short cannot win.
  while (e < size && cost < limit) {
    if (base[e] == cur[e]) {
      int run = 0;
      while (e + run < size && base[e + run] == cur[e + run]) ++run;
      if (run >= 3) {
        s = 0;
        e += run;
        address(e);
        k = 0;
        cost += 2;
        address_set = true;
        continue;
      }
    }
    // Rows narrower than 128 bytes are not contiguous on the page, so a literal run cannot
    // continue into the next row without a new address.
    if (rb != 128 && e % rb == 0 && !address_set) {
      s = 0;
      address(e);
      k = 0;
      cost += 2;
    }
    address_set = false;
    // The count byte is rewritten with each literal and holds the length less one: 5, 6, 7 become
    // 02 05 06 07. Closing a run at 128 keeps it below 0x80, apart from the address bytes.
    if (k == 0) count_at = q++;
    out[count_at] = static_cast<uint8_t>(k);
    ++k;
    out[q++] = cur[e];
    ++e;
    if (k == 128) {
      k = 0;
      if (s > 16000) {
        address(e);
        cost += 2;
      }
    }
    cost += 1;
    s += 1;
  }
  out[q++] = 0xC0;
  out[q++] = 0x00;
  out[q++] = 0x04;
  return q;
}

bool OrderPalette(const format::WindowGeometry& g, std::span<uint8_t> frame_file, const uint8_t* shown,
                  const uint8_t* older, uint8_t* base, int level, uint8_t* current, std::span<uint8_t> scratch,
                  const SearchCheck& check) {
  const int n = level;
  const int rounds = n == 1 ? 1 : 200;
  const int64_t count = PermutationCount(n);
  std::array<int, kMaxLevel> perm_storage{}, chosen_storage{};
  auto perm = std::span(perm_storage).first(std::max(n, 0));
  auto chosen = std::span(chosen_storage).first(std::max(n, 0));
  const uint8_t* palette = frame_file.data() + format::kS05PaletteOffset;
  for (int r = 0; r < rounds; ++r) {
    // The start cycles through 1 to 16 - n, so level must stay below 16. At level 3, round 12 uses
    // 13 and round 13 uses 1 again.
    int c = r % (16 - n) + 1;
    int32_t best = 2147483647;
    for (int i = 0; i < n; ++i) chosen[i] = i;
    for (int64_t g_number = 0; g_number < count; ++g_number) {
      NthPermutation(g_number, perm);
      PixelByteMap bytes = MakePixelByteMap(RoundPaletteMap(c, perm));
      for (int row = 0; row < g.height; ++row) {
        for (int b = 0; b < g.row_bytes; ++b) {
          current[row * g.row_bytes + b] = bytes[frame_file[format::kS05PixelOffset + row * format::kScreenLineBytes + b]];
        }
      }
      int32_t cost = 0;
      FrameWindows windows{current, shown, older, base};
      // Page 0 serves for all trials because neither the page nor the palette bytes affect the
      // cost.
      reelpack::reference::EncodeFrame(g, windows, 0, std::span<const uint8_t, format::kPaletteBytes>(palette, format::kPaletteBytes), scratch, cost,
                  best);
      // The strict comparison lets the lowest-numbered of equally cheap permutations win.
      if (cost < best) {
        best = cost;
        std::copy(perm.begin(), perm.end(), chosen.begin());
      }
      if (!check(r, g_number)) return false;
    }
    ApplyPaletteMap(g, RoundPaletteMap(c, chosen), frame_file);
    // current still holds the last trial, not the winner; BuildMovie encodes from it after the
    // final round.
    CopyFrameWindow(g, frame_file, current);
  }
  return true;
}

Movie BuildMovie(const format::WindowGeometry& g, int level, std::span<std::vector<uint8_t>> frames) {
  std::vector<uint8_t> stream(33554432, 0), index(65536, 0);
  std::vector<uint8_t> current(format::kScreenPixelBytes), shown(format::kScreenPixelBytes, 0), older(format::kScreenPixelBytes, 0),
      base(format::kScreenPixelBytes), scratch(format::kMaxRecordBytes);
  int64_t position = 0;
  int entries = 0, target_page = 1;
  PacingState pacing;
  auto no_stop = [](int, int64_t) { return true; };
  for (int t = 0; t < static_cast<int>(frames.size()); ++t) {
    std::span<uint8_t> file(frames[t]);
    OrderPalette(g, file, shown.data(), older.data(), base.data(), level, current.data(), scratch, no_stop);
    int32_t cost = 30;
    FrameWindows windows{current.data(), shown.data(), older.data(), base.data()};
    // The final record goes to scratch and into the stream only when kept.
    int32_t n = reelpack::reference::EncodeFrame(g, windows, target_page,
                            std::span<const uint8_t, format::kPaletteBytes>(file.data() + format::kS05PaletteOffset, 32),
                            scratch, cost, 2147483647);
    PacingDecision decision = DecidePacing(pacing, t, cost);
    if (!decision.keep) continue;
    // older must take shown before shown is overwritten. Since the pages alternate, the next
    // target page then holds what older holds.
    std::memcpy(older.data(), shown.data(), static_cast<size_t>(g.Bytes()));
    std::memcpy(shown.data(), current.data(), static_cast<size_t>(g.Bytes()));
    target_page = 1 - target_page;
    format::WriteFrameEntry({static_cast<uint8_t>(decision.Wait()), position},
                    std::span<uint8_t, 5>(index.data() + 5 + 5 * entries, 5));
    AdvancePacing(pacing, t, decision);
    if (position + n > static_cast<int64_t>(stream.size())) stream.resize(stream.size() * 2, 0);
    std::memcpy(stream.data() + position, scratch.data(), static_cast<size_t>(n));
    position += n;
    // No record starts in the last 32767 bytes before these two boundaries: 0x3F9000 moves to
    // 0x400000, and the gap stays zero.
    if (position > 0x3F8000 && position < 0x400000) position = 0x400000;
    if (position > 0x7F8000 && position < 0x800000) position = 0x800000;
    ++entries;
  }
  std::fill_n(index.begin() + 5 + 5 * entries, 5, uint8_t{0});
  index[0] = static_cast<uint8_t>((128 - g.row_bytes) / 8);
  index[1] = static_cast<uint8_t>(g.start % 256);
  index[2] = static_cast<uint8_t>(g.start / 256);
  // Rounds up to units of 524288 bytes: 524288 gives 1, 524289 gives 2.
  index[3] = static_cast<uint8_t>((position + 524287) / 524288);
  index[4] = 0;
  stream.resize(static_cast<size_t>(position));
  index.resize(static_cast<size_t>(10 + 5 * entries));
  return {stream, index, entries};
}

}  // namespace reelpack::reference
