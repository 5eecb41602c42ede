/*
 * Checks records byte by byte against hand-worked commands and against a plain reference
 * implementation. The EncodeFrame tests go through Encode, which runs both encoders on the same
 * windows and compares record and cost, so even a test that looks at a few bytes checks the whole
 * record. Small windows of zeros with a few changed bytes keep the expected commands short enough
 * to derive by hand. FindCopySplitRow is compared with its plain counterpart on random costs, and
 * RowScanCount is checked against fixed counts.
 */
#include "reelpack/frame_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "reelpack/reference/plain_movie.h"

namespace reelpack {
namespace {

using Bytes = std::vector<uint8_t>;

// One encoding: the three windows, the record and its cost.
struct Encoding {
  // Trimmed to the returned length, so its end is the end of the end mark.
  Bytes record;
  // Includes the start cost handed to Encode.
  int32_t cost = 0;
};

// The start cost goes to both encoders separately, since each raises the cost it is given. The
// comparisons are EXPECTs, so a mismatch is reported and the calling test still goes on to its own
// checks.
Encoding Encode(const format::WindowGeometry& g, const Bytes& current, const Bytes& shown, const Bytes& older, int page,
                int32_t start_cost, int32_t limit) {
  // Sized for the full screen, so one size serves the smaller windows as well. Both encoders use
  // this same scratch buffer, one after the other.
  Bytes base(static_cast<size_t>(format::kScreenPixelBytes));
  Bytes out(static_cast<size_t>(format::kMaxRecordBytes));
  std::array<uint8_t, format::kPaletteBytes> palette{};
  // A rising sequence shows a misplaced or shifted palette byte, which a constant fill would hide.
  for (int i = 0; i < format::kPaletteBytes; ++i) palette[i] = static_cast<uint8_t>(i);
  Encoding result;
  result.cost = start_cost;
  FrameWindows windows{current.data(), shown.data(), older.data(), base.data()};
  int32_t n = EncodeFrame(g, windows, page, palette, out, result.cost, limit);
  result.record.assign(out.begin(), out.begin() + n);

  // The plain encoder agrees byte for byte.
  Bytes plain_out(static_cast<size_t>(format::kMaxRecordBytes));
  int32_t plain_cost = start_cost;
  int32_t plain_n = reelpack::reference::EncodeFrame(g, windows, page, palette, plain_out, plain_cost, limit);
  EXPECT_EQ(Bytes(plain_out.begin(), plain_out.begin() + plain_n), result.record);
  EXPECT_EQ(plain_cost, result.cost);
  return result;
}

Bytes Zeros(const format::WindowGeometry& g) { return Bytes(static_cast<size_t>(g.Bytes()), 0); }

// The commands of a record, after the palette and the copy header.
Bytes Commands(const Encoding& e) { return Bytes(e.record.begin() + format::kRecordHeaderBytes, e.record.end()); }

// Shown and older are equal here, so there is nothing to gain from a block copy and the copy line
// stays 0.
TEST(EncodeFrame, FirstFrameHasNoCopyAndSkipsZeroRuns) {
  format::WindowGeometry g = format::MakeWindowGeometry(184, 138);
  Bytes current = Zeros(g);
  current[10] = current[11] = 0x11;
  Encoding e = Encode(g, current, Zeros(g), Zeros(g), 1, kFinalEncodingStartCost, kNoCostLimit);
  for (int i = 0; i < format::kPaletteBytes; ++i) ASSERT_EQ(e.record[i], i);
  EXPECT_EQ(e.record[format::kCopyLineOffset], 0);
  EXPECT_EQ(e.record[format::kCopyColumnOffset], 1);  // no column, target page 1
  // Without a split the count is the height plus the window's top line, 37.
  EXPECT_EQ(e.record[format::kCopyCountOffset], 138 + 37);
  // Skip to byte 10 (offset 4,782, same bank), two literals, skip past the
  // window (offset 22,436 lies in bank 1 of the page: long form), end mark.
  EXPECT_EQ(Commands(e), (Bytes{0x92, 0xAE, 0x01, 0x11, 0x11, 0xD7, 0xA4, 0x03, 0xC0, 0x00, 0x04}));
  // The start cost, the address of byte 10, two literals and the address past the window.
  EXPECT_EQ(e.cost, 30 + 2 + 2 + 2);
}

// All three windows are the same, so one agreeing run covers everything and the single command
// addresses the position just past the last row. The cases vary the page and the bank in which
// that position lies, which decides between the short and the long form.
TEST(EncodeFrame, WindowEqualToTheBaseIsOneAddressCommand) {
  struct Case {
    int width, height, page;
    Bytes commands;
  };
  const std::vector<Case> cases = {
      {184, 138, 1, {0xD7, 0xA4, 0x03}},  // offset 22,436: bank 1 of the page
      {184, 138, 0, {0xD7, 0xA4, 0x01}},
      {256, 212, 1, {0xEA, 0x00, 0x03}},  // offset 27,136: 10,752 into bank 1 of the page
      {184, 16, 1, {0xB9, 0x24}},         // offset 14,628: still bank 0 of the page
  };
  for (const Case& c : cases) {
    format::WindowGeometry g = format::MakeWindowGeometry(c.width, c.height);
    // Seeding from the size makes the contents repeatable, and the two pages of the 184x138 window
    // get the same pixels.
    std::mt19937 rng(static_cast<uint32_t>(c.width + c.height));
    Bytes window(static_cast<size_t>(g.Bytes()));
    for (auto& byte : window) byte = static_cast<uint8_t>(rng());
    Encoding e = Encode(g, window, window, window, c.page, 0, kNoCostLimit);
    Bytes expected = c.commands;
    expected.insert(expected.end(), {0xC0, 0x00, 0x04});
    EXPECT_EQ(Commands(e), expected) << c.width << "x" << c.height << " page " << c.page;
    EXPECT_EQ(e.cost, 2);
  }
}

// The two leading zeros match the base but are one short of kMinSkipRun. Ending the block for them
// would not pay, so they go out as literals with the six differing bytes.
TEST(EncodeFrame, TwoAgreeingBytesBeforeADifferentOneAreLiterals) {
  format::WindowGeometry g = format::MakeWindowGeometry(16, 16);  // 8 bytes a row
  Bytes current = Zeros(g);
  const Bytes row = {0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  std::copy(row.begin(), row.end(), current.begin());
  Encoding e = Encode(g, current, Zeros(g), Zeros(g), 1, 0, kNoCostLimit);
  Bytes commands = Commands(e);
  ASSERT_GE(commands.size(), 9u);
  EXPECT_EQ(commands[0], 7);  // one block of 8 literals
  EXPECT_EQ(Bytes(commands.begin() + 1, commands.begin() + 9), row);
  // Eight literals, then one address for the run from the second row to the end of the window.
  EXPECT_EQ(e.cost, 8 + 2);
}

// The window is as wide as a screen line, so the second row needs no address command and the break
// after 128 literals comes from the block limit alone.
TEST(EncodeFrame, BlocksHoldAtMost128Literals) {
  format::WindowGeometry g = format::MakeWindowGeometry(256, 16);
  Bytes current = Zeros(g);
  for (int i = 0; i < 129; ++i) current[i] = static_cast<uint8_t>(i % 2 ? 0x12 : 0x21);
  Encoding e = Encode(g, current, Zeros(g), Zeros(g), 1, 0, kNoCostLimit);
  Bytes commands = Commands(e);
  ASSERT_GE(commands.size(), 131u);
  EXPECT_EQ(commands[0], 127);
  EXPECT_EQ(commands[128], 0x12);  // the 128th literal
  EXPECT_EQ(commands[129], 0);     // a block of its own for the 129th
  EXPECT_EQ(commands[130], 0x21);
}

// The first two rows differ from the base throughout. The first needs no address because the
// decoder already stands there; the second does, as its bytes lie 128 further on and not 92.
TEST(EncodeFrame, RowsOfANarrowWindowStartWithAnAddressCommand) {
  format::WindowGeometry g = format::MakeWindowGeometry(184, 138);
  Bytes current = Zeros(g);
  for (int i = 0; i < 2 * 92; ++i) current[i] = static_cast<uint8_t>(i % 2 ? 0x12 : 0x21);
  Encoding e = Encode(g, current, Zeros(g), Zeros(g), 1, 0, kNoCostLimit);
  Bytes commands = Commands(e);
  ASSERT_GE(commands.size(), 96u);
  EXPECT_EQ(commands[0], 91);
  // Offset 4,772 + 128 = 4,900 for the second row.
  EXPECT_EQ(commands[93], 0x93);
  // 4,900 is 19 * 256 + 36, which gives 0x80 + 19 = 0x93 and 0x24.
  EXPECT_EQ(commands[94], 0x24);
  EXPECT_EQ(commands[95], 91);
  // 184 literals, the address of the second row and the skip over the rest. The third row gets no
  // row-start command, since its agreeing run is handled first.
  EXPECT_EQ(e.cost, 184 + 2 + 2);
}

// No byte agrees with the zero base and the rows fill the screen lines, so neither a skip nor a
// row start ever resets the literal count. The window starts at offset 0, which makes offsets
// equal to literal counts.
TEST(EncodeFrame, LongLiteralRunsGetForcedAddressCommands) {
  format::WindowGeometry g = format::MakeWindowGeometry(256, 212);
  Bytes current(static_cast<size_t>(g.Bytes()));
  for (size_t i = 0; i < current.size(); ++i) current[i] = static_cast<uint8_t>(i % 2 ? 0x12 : 0x21);
  Encoding e = Encode(g, current, Zeros(g), Zeros(g), 1, 0, kNoCostLimit);
  Bytes commands = Commands(e);
  // One count byte and its literals; a forced address adds 2 bytes behind a block, or 3 when the
  // bank changes.
  const size_t block = 1 + 128;
  // After the 126th full block (16,128 literals), then after every block.
  size_t at = 126 * block;
  ASSERT_GT(commands.size(), at + 2 * block + 8);
  EXPECT_EQ(commands[at - block], 127);
  EXPECT_EQ(Bytes(commands.begin() + at, commands.begin() + at + 2), (Bytes{0xBF, 0x00}));  // offset 16,128
  at += 2 + block;
  EXPECT_EQ(Bytes(commands.begin() + at, commands.begin() + at + 2), (Bytes{0xBF, 0x80}));  // offset 16,256
  at += 2 + block;
  // Here the address enters the page's second bank, so the long form with bank byte 3 is needed.
  EXPECT_EQ(Bytes(commands.begin() + at, commands.begin() + at + 3), (Bytes{0xC0, 0x00, 0x03}));  // 16,384
  // 212 full blocks, forced commands after blocks 126 to 212.
  EXPECT_EQ(e.cost, 27136 + 2 * 87);
}

// The limit of 50 falls inside a run of 60 differing bytes in the first row, so the block is cut
// short. Its count byte must say 49 and the end mark must still follow.
TEST(EncodeFrame, StopsAtTheLimitWithTheEndMark) {
  format::WindowGeometry g = format::MakeWindowGeometry(184, 138);
  Bytes current = Zeros(g);
  for (int i = 0; i < 60; ++i) current[i] = static_cast<uint8_t>(i % 2 ? 0x12 : 0x21);
  Encoding e = Encode(g, current, Zeros(g), Zeros(g), 1, 0, 50);
  EXPECT_EQ(e.cost, 50);
  Bytes commands = Commands(e);
  // One count byte, 50 literals and the three bytes of the end mark.
  ASSERT_EQ(commands.size(), 1u + 50u + 3u);
  EXPECT_EQ(commands[0], 49);
  EXPECT_EQ(Bytes(commands.end() - 3, commands.end()), (Bytes{0xC0, 0x00, 0x04}));
}

TEST(EncodeFrame, CopiesTheBandFromTheOtherPage) {
  // The frame agrees with neither reference; shown and older share their
  // first 10 bytes in every row, so the band is 82 bytes wide.
  format::WindowGeometry g = format::MakeWindowGeometry(184, 138);
  // A row costs 62 * (92 - 4) = 5,456 against older and 62 * (92 - 2) = 5,580 against shown, while
  // copying one costs 28 * 82 + 124 = 2,420. The condition already holds at row 1, the lowest
  // split allowed.
  Bytes current(static_cast<size_t>(g.Bytes()), 0xFF), older = Zeros(g), shown = Zeros(g);
  for (int r = 0; r < g.height; ++r) {
    for (int b = 10; b < g.row_bytes; ++b) shown[r * g.row_bytes + b] = 0x12;
  }
  Encoding e = Encode(g, current, shown, older, 1, kFinalEncodingStartCost, kNoCostLimit);
  EXPECT_EQ(e.record[format::kCopyLineOffset], 1 + 37);
  EXPECT_EQ(e.record[format::kCopyColumnOffset], 1 + 2 * (128 - 82));
  EXPECT_EQ(e.record[format::kCopyCountOffset], 137);
  // The start cost, the block copy, one literal for each window byte and a row-start address for
  // each row but the first.
  EXPECT_EQ(e.cost, 30 + 15 + g.Bytes() + 2 * 137);
}

TEST(FindCopySplitRow, EqualsThePlainSearch) {
  std::mt19937 rng(11);
  for (int repeat = 0; repeat < 400; ++repeat) {
    int height = 1 + static_cast<int>(rng() % 212);
    std::vector<int32_t> older(static_cast<size_t>(height)), shown(static_cast<size_t>(height));
    // A small spread gives many negative and near-equal costs, a large one gives rows dearer than
    // the copy, so the split lands in different places or is not found.
    int spread = 1 + static_cast<int>(rng() % 8000);
    for (auto& c : older) c = static_cast<int32_t>(rng() % static_cast<uint32_t>(spread)) - 248;
    for (auto& c : shown) c = static_cast<int32_t>(rng() % static_cast<uint32_t>(spread)) - 124;
    // Spans what CopyRowCost yields for bands of 0 to 128 bytes.
    int copy_row_cost = 124 + 28 * static_cast<int>(rng() % 129);
    EXPECT_EQ(FindCopySplitRow(older, shown, copy_row_cost), reelpack::reference::FindCopySplitRow(older, shown, copy_row_cost))
        << "repeat " << repeat;
  }
}

TEST(RowScanCount, CountsRunsOfThreeAsTwo) {
  // With a reference of all ones, a 1 in a case is an agreeing byte and a 0 a differing one. The
  // last case counts 2 + 1 + 2 + 1 = 6.
  const Bytes ref = {1, 1, 1, 1, 1, 1, 1, 1};
  const std::vector<std::pair<Bytes, int>> cases = {
      {{1, 1, 1, 1, 1, 1, 1, 1}, 2},  // one run
      {{0, 1, 1, 0, 1, 1, 1, 0}, 7},  // a run of 2 counts byte by byte
      {{0, 0, 0, 0, 0, 0, 0, 0}, 8},
      {{1, 1, 1, 0, 1, 1, 1, 0}, 6},
  };
  for (const auto& [row, n] : cases) EXPECT_EQ(RowScanCount(row.data(), ref.data(), 8), n);
}

}  // namespace
}  // namespace reelpack
