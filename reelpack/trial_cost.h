// What a trial of the palette order search costs, without writing its record.
//
// A trial's window differs from the frame's only in pixels whose index lies in
// the round's window C .. C+N-1, so everything is kept as bit planes: for each
// window row, 128 bits (bit b = byte b of the row) telling where a nibble has a
// given value, and where the frame agrees with the older and the shown window.
// A trial combines the planes of its N indices into the rows' agreement bits
// and counts the record's cost from them: row scans, the copy decision, skips,
// literals, row-start and forced address commands. The count is the one the
// encoder reaches; once it reaches the limit the trial is lost and stops.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "format/movie.h"

namespace reelpack {

inline constexpr int kPlaneWords = 2 * format::kScreenHeight;  // two 64-bit words per row
using BitPlane = std::array<uint64_t, kPlaneWords>;

// Where each nibble value stands in a window: high[v] bit (r, b) set when the
// high nibble of byte b of row r is v.
struct NibblePlanes {
  std::array<BitPlane, format::kPaletteEntries> high, low;
};
void BuildNibblePlanes(const format::WindowGeometry& g, const uint8_t* window, NibblePlanes& planes);

// The frame under search against its two references.
struct TrialFrame {
  format::WindowGeometry geometry;
  bool copy_possible = false;  // shown and older differ in some row's leading bytes
  int copy_row_cost = 0;
  NibblePlanes frame, older, shown;
  // Where a nibble of the frame equals the reference's.
  BitPlane high_older{}, low_older{}, high_shown{}, low_shown{};
};
// Fills everything from the frame's window and the two references.
void PrepareTrialFrame(const format::WindowGeometry& g, const uint8_t* window, const uint8_t* shown,
                       const uint8_t* older, TrialFrame& frame);

// One round: the agreement bits of the pixels outside the window C .. C+N-1.
struct TrialRound {
  int window_start = 1;
  int level = 0;
  BitPlane fixed_high_older{}, fixed_low_older{}, fixed_high_shown{}, fixed_low_shown{};
  BitPlane in_window_high{}, in_window_low{};  // pixels whose index lies in the window
};
void PrepareTrialRound(const TrialFrame& frame, int window_start, int level, TrialRound& round);

// One window row against a reference as the trial's scan sees it: bits 0-4
// its first five agreement bits (byte 0 first), bits 5-9 its last five (byte
// rb-5 first), from bit 16 on the count of its row scan on its own
// (RowScanCount). Rows are at least 8 bytes, so the two ends never meet.
using RowSummary = uint64_t;
inline constexpr int kRowSummaryTokensShift = 16;
// The summaries of rows 0 .. height-1 of the agreement plane.
void SummariseRowsPlain(const BitPlane& agree, int height, int row_bytes, std::span<RowSummary, format::kScreenHeight> out);
// The same with the processor's vector instructions: false, and nothing
// written, on a processor without them. Rows from height on up to the next
// multiple of 4 get summaries of whatever the plane holds there.
bool SummariseRowsWide(const BitPlane& agree, int height, int row_bytes, std::span<RowSummary, format::kScreenHeight> out);

inline constexpr int kMaxTrialLevel = 10;  // indices a round may reorder

// The agreement planes of a permutation's first entries combined, kept for the
// thread's next trial: permutations taken in lexicographic order share a
// prefix with the one before them, and only the entries after it need work.
// The next permutation changes at least the last two entries, so the planes
// are kept up to the third last.
enum PrefixPlane { kHighOlder, kLowOlder, kHighShown, kLowShown, kPrefixPlanes };
struct PrefixPlanes {
  std::array<int, kMaxTrialLevel> perm{};  // the permutation they were made for
  int depth = 0;  // partial[d - 1] holds perm's first d entries combined, d = 1 .. depth
  std::array<std::array<BitPlane, kPrefixPlanes>, kMaxTrialLevel - 2> partial;
};

// Scratch of one thread.
struct TrialScratch {
  BitPlane high{}, low{};
  BitPlane agree_older{}, agree_shown{};
  std::array<int32_t, format::kScreenHeight> older_costs{}, shown_costs{};
  std::array<RowSummary, format::kScreenHeight> older_rows{}, shown_rows{};  // each row against each reference
  PrefixPlanes prefix;
};

// Cost of the trial with this permutation of the round's window: the cost the
// encoder reaches from 0 when it is below limit, else some value >= limit.
// perm has at most kMaxTrialLevel entries.
int32_t TrialCost(const TrialFrame& frame, const TrialRound& round, std::span<const int> perm, int32_t limit,
                  TrialScratch& scratch);

// The same cost, reusing the planes of the prefix this permutation shares with
// the one the scratch last combined. Those planes belong to one round of one
// frame: ForgetPrefix must be called whenever the round or the frame changes.
int32_t TrialCostSharingPrefix(const TrialFrame& frame, const TrialRound& round, std::span<const int> perm,
                               int32_t limit, TrialScratch& scratch);
inline void ForgetPrefix(TrialScratch& scratch) { scratch.prefix.depth = 0; }

// Makes the round's choice part of the frame: permutes the frame's planes of
// the window and updates its agreement planes.
void ApplyRoundChoice(TrialFrame& frame, const TrialRound& round, std::span<const int> perm);

}  // namespace reelpack
