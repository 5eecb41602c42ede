/*
 * Builds small movies in memory, runs them through the decoder and compares the windows, counters
 * or message texts it returns. Record helpers append raw bytes, Assemble joins the records into a
 * stream with a matching index, and Decode hands both to DecodeMovie. Expected pictures come
 * either from windows filled in by hand or from RandomMovieMaker, which keeps its own model of the
 * two pages. Record order matters throughout: the first record draws on page 1, later ones
 * alternate, and each picture builds on what its page already held. Malformed and randomly damaged
 * inputs exercise the refusals.
 */
#include "format/movie_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>

#include "shell/message_language.h"
#include "shell/test_language.h"

namespace format {
namespace {

using Bytes = std::vector<uint8_t>;

// The window in bytes and lines rather than pixels. start is the offset of its top-left byte
// within either page, the same value the index header stores.
struct Geometry {
  int row_bytes;
  int height;
  int top;
  int start;
};

// The window is flush with the right edge of the 128-byte line and centred vertically, rounding
// the top down. WindowOf(16, 100) gives 8 bytes a row, top 56 and start 56 × 128 + 120 = 7,288.
// Heights 138 and 137 both give top 37.
Geometry WindowOf(int width, int height) {
  const int row_bytes = width / 2;
  const int top = (212 - height) / 2;
  return {row_bytes, height, top, top * 128 + 128 - row_bytes};
}

// 16 × 100 pixels: 8 bytes a row on lines 56 to 155, so the window crosses
// the bank boundary of its page at line 128 (window row 72).
const Geometry kSmall = WindowOf(16, 100);

// Addresses count through both pages in one range, 0 to 65,535, so dividing by 16,384 gives the
// bank: 0 and 1 on page 0, 2 and 3 on page 1.
int ScreenAddress(int page, int line, int byte) { return page * 32768 + line * 128 + byte; }
int WindowAddress(const Geometry& g, int page, int row, int byte) {
  return ScreenAddress(page, g.top + row, 128 - g.row_bytes + byte);
}

// Record pieces, written the way the layout tables describe them.
Bytes Palette(uint8_t seed) {
  // Sixteen entries of two bytes make the 32 bytes that precede the copy header. The modulo keeps
  // each of the three fields in 0 to 7; seed 1 starts with 0x15, 0x03. Different seeds let a test
  // notice a palette taken from the wrong record.
  Bytes p;
  for (int k = 0; k < 16; ++k) {
    p.push_back(static_cast<uint8_t>(((seed + k) % 8) * 16 + (seed * 5 + k) % 8));
    p.push_back(static_cast<uint8_t>((seed * 3 + k) % 8));
  }
  return p;
}
// The header is 35 bytes, so the copy fields sit at offsets 32, 33 and 34 and the first command at
// 35; the malformed cases edit records by these offsets. column must be even, because bit 0 of its
// byte carries the page.
Bytes Record(uint8_t seed, int line, int column, int page, int count) {
  Bytes r = Palette(seed);
  r.push_back(static_cast<uint8_t>(line));
  r.push_back(static_cast<uint8_t>(column | page));
  r.push_back(static_cast<uint8_t>(count));
  return r;
}
Bytes RecordWithoutCopy(uint8_t seed, const Geometry& g, int page) {
  return Record(seed, 0, 0, page, g.height + g.top);
}
// data must hold 1 to 128 bytes. The length byte stores the size less one, 0x00 to 0x7F, which
// keeps bit 7 clear and so tells a literal from an address command.
void Literal(Bytes& r, const Bytes& data) {
  r.push_back(static_cast<uint8_t>(data.size() - 1));
  r.insert(r.end(), data.begin(), data.end());
}
// Only the 14-bit offset is stored, as 0x80 to 0xBF and a low byte. The bank is dropped, so the
// caller must make sure that address lies in the bank already in force.
void ShortAddress(Bytes& r, int address) {
  const int offset = address % 16384;
  r.push_back(static_cast<uint8_t>(0x80 | (offset >> 8)));
  r.push_back(static_cast<uint8_t>(offset & 0xFF));
}
// Carries the bank in a third byte and so can reach either half of a page. Address 50,298 becomes
// 0xC4, 0x7A, 0x03: offset 1,146 in bank 3.
void LongAddress(Bytes& r, int address) {
  const int offset = address % 16384;
  r.push_back(static_cast<uint8_t>(0xC0 | (offset >> 8)));
  r.push_back(static_cast<uint8_t>(offset & 0xFF));
  r.push_back(static_cast<uint8_t>(address / 16384));
}
// Has the shape of a long command to bank 4 with offset 0. Bank 4 with another offset is not an
// end mark; one malformed case expects it to be refused as an address.
void EndMark(Bytes& r) { r.insert(r.end(), {0xC0, 0x00, 0x04}); }

// Writes the five header bytes, five bytes per entry and an all-zero end entry. The movie piece
// count rounds up to units of 524,288 bytes, so an empty stream gives 0 and a single byte gives 1.
// The sound piece count is 0.
Bytes IndexBytes(const Geometry& g, size_t stream_length, const std::vector<IndexEntry>& entries) {
  Bytes index = {static_cast<uint8_t>((128 - g.row_bytes) / 8), static_cast<uint8_t>(g.start & 0xFF),
                 static_cast<uint8_t>(g.start >> 8), static_cast<uint8_t>((stream_length + 524287) / 524288), 0};
  for (const IndexEntry& e : entries) {
    // The position is split into a 16,384-byte page number, high byte first, and a 14-bit offset,
    // low byte first. Position 20,000 is page 1, offset 3,616, written 0x00, 0x01, 0x20, 0x0E.
    const int page = e.position / 16384;
    index.insert(index.end(), {static_cast<uint8_t>(e.wait), static_cast<uint8_t>(page >> 8),
                               static_cast<uint8_t>(page & 0xFF), static_cast<uint8_t>(e.position & 0xFF),
                               static_cast<uint8_t>((e.position >> 8) & 63)});
  }
  index.insert(index.end(), 5, 0);
  return index;
}

// Shortening by erase: resize would make the compiler warn of the fill it
// cannot see is never done.
void KeepFirst(Bytes& bytes, size_t n) { bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(n), bytes.end()); }
// n must not exceed the size, as the unsigned subtraction would wrap.
void DropTail(Bytes& bytes, size_t n) { KeepFirst(bytes, bytes.size() - n); }

// One complete decoder input. height travels with it because the index does not store it, and a
// test can change it on its own to provoke a mismatch.
struct Movie {
  Bytes stream;
  Bytes index;
  int height;
};

// Lays the records out as the stream does (zones before 4 and 8 MiB skipped)
// and writes the index, each wait 2.
Movie Assemble(const Geometry& g, const std::vector<Bytes>& records) {
  Movie movie{{}, {}, g.height};
  std::vector<IndexEntry> entries;
  for (const Bytes& r : records) {
    // Padding goes in before the position is noted, so the entry points at the record itself and
    // not at the skipped zone.
    movie.stream.resize(static_cast<size_t>(NextRecordStart(static_cast<int64_t>(movie.stream.size()))));
    entries.push_back({2, static_cast<int32_t>(movie.stream.size())});
    movie.stream.insert(movie.stream.end(), r.begin(), r.end());
  }
  // The last record is padded by the same rule even though nothing follows it. The index is built
  // after this, since its piece count depends on the final length.
  movie.stream.resize(static_cast<size_t>(NextRecordStart(static_cast<int64_t>(movie.stream.size()))));
  movie.index = IndexBytes(g, movie.stream.size(), entries);
  return movie;
}

std::string Decode(const Movie& movie, std::vector<DecodedFrame>& frames) {
  return DecodeMovie(movie.stream, movie.index, movie.height, frames);
}

// An expected picture in the layout of DecodedFrame::window, starting at colour index 0 just as
// the decoder's pages do.
struct Window {
  explicit Window(const Geometry& geometry)
      : g(geometry), bytes(static_cast<size_t>(g.row_bytes) * g.height, 0) {}
  uint8_t& at(int row, int byte) { return bytes[static_cast<size_t>(row) * g.row_bytes + byte]; }
  // Must stay declared before bytes, whose initializer reads g.
  Geometry g;
  Bytes bytes;
};

// The sample movie of kSmall:
// record 0 (page 1): no copy, rows 0 and 1 as literals (the first without an
//   address command), a long command into bank 3 (row 80), a byte in the
//   margin left of row 81;
// record 1 (page 0): copies the right 4 bytes of rows 0 and 1 from page 1,
//   skips to row 1 byte 3 with a short command and stores one byte;
// record 2 (page 1): long command to the last row, one byte, an address
//   command to where the write address already is, one to the row past the
//   window, the end mark.
Bytes SampleRecord0() {
  Bytes r = RecordWithoutCopy(1, kSmall, 1);
  Literal(r, {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18});
  ShortAddress(r, WindowAddress(kSmall, 1, 1, 0));
  Literal(r, {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28});
  LongAddress(r, WindowAddress(kSmall, 1, 80, 2));
  Literal(r, {0xAB});
  ShortAddress(r, ScreenAddress(1, kSmall.top + 81, 0));
  Literal(r, {0xEE});
  EndMark(r);
  return r;
}
Bytes SampleRecord1() {
  // The column is given in pixels from the left screen edge, 256 − 2 × 4 = 248, so the band covers
  // the last 4 bytes of each line.
  Bytes r = Record(2, kSmall.top, 256 - 2 * 4, 0, 2);
  ShortAddress(r, WindowAddress(kSmall, 0, 1, 3));
  Literal(r, {0x99});
  EndMark(r);
  return r;
}
Bytes SampleRecord2() {
  Bytes r = RecordWithoutCopy(3, kSmall, 1);
  LongAddress(r, WindowAddress(kSmall, 1, 99, 7));
  Literal(r, {0x77});
  ShortAddress(r, WindowAddress(kSmall, 1, 99, 7) + 1);
  ShortAddress(r, WindowAddress(kSmall, 1, 100, 0));
  EndMark(r);
  return r;
}
std::vector<Bytes> SampleRecords() { return {SampleRecord0(), SampleRecord1(), SampleRecord2()}; }

TEST(StreamDecoder, DrawsEachRecordIntoItsPage) {
  const std::vector<Bytes> records = SampleRecords();
  const Movie movie = Assemble(kSmall, records);
  std::vector<DecodedFrame> frames;
  ASSERT_EQ(Decode(movie, frames), "");
  ASSERT_EQ(frames.size(), 3u);

  Window first(kSmall);
  for (int b = 0; b < 8; ++b) {
    first.at(0, b) = static_cast<uint8_t>(0x11 + b);
    first.at(1, b) = static_cast<uint8_t>(0x21 + b);
  }
  first.at(80, 2) = 0xAB;
  // Page 0 was never drawn before record 1, so apart from the copied bytes and the one stored byte
  // it is still 0.
  Window second(kSmall);
  for (int b = 4; b < 8; ++b) {
    second.at(0, b) = first.at(0, b);
    second.at(1, b) = first.at(1, b);
  }
  second.at(1, 3) = 0x99;
  // Record 2 draws on page 1 again, so it adds to the picture of record 0 and shows nothing of
  // record 1.
  Window third = first;
  third.at(99, 7) = 0x77;

  const Window* expected[] = {&first, &second, &third};
  int32_t position = 0;
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(frames[k].window, expected[k]->bytes);
    EXPECT_EQ(frames[k].target_page, k % 2 == 0 ? 1 : 0);
    EXPECT_EQ(frames[k].wait, 2);
    EXPECT_EQ(frames[k].position, position);
    EXPECT_EQ(frames[k].record_length, static_cast<int32_t>(records[k].size()));
    EXPECT_EQ(Bytes(frames[k].palette.begin(), frames[k].palette.end()), Bytes(records[k].begin(), records[k].begin() + 32));
    position += frames[k].record_length;
  }
  EXPECT_EQ(frames[0].copy_lines, 0);
  EXPECT_EQ(frames[1].copy_line, kSmall.top);
  EXPECT_EQ(frames[1].copy_lines, 2);
  EXPECT_EQ(frames[1].copy_bytes, 4);
  EXPECT_EQ(frames[0].bytes_outside_window, 1);
  EXPECT_EQ(frames[1].bytes_outside_window, 0);
  // Addresses outside the window: record 0's into the margin; record 2's to
  // the byte after the window's last (the line below, column 0), but not its
  // last, one row below the window's top-left byte.
  EXPECT_EQ(frames[0].addresses_outside_window, 1);
  EXPECT_EQ(frames[1].addresses_outside_window, 0);
  EXPECT_EQ(frames[2].addresses_outside_window, 1);
}

TEST(StreamDecoder, EmptyMovieHasNoFrames) {
  const Movie movie = Assemble(kSmall, {});
  EXPECT_EQ(movie.index.size(), 10u);
  // Starts with one stale frame, so the test also proves that DecodeMovie empties the vector.
  std::vector<DecodedFrame> frames(1);
  EXPECT_EQ(Decode(movie, frames), "");
  EXPECT_TRUE(frames.empty());
  MovieDecoder decoder;
  ASSERT_EQ(StartMovieDecoding(movie.stream, movie.index, movie.height, decoder), "");
  EXPECT_TRUE(MovieDecodingDone(decoder));
  DecodedFrame frame;
  EXPECT_EQ(DecodeNextFrame(decoder, frame), kNoEntryLeft);
}

// Literals run on across the bank boundary, but the bank of the next short
// command is still the one the last long command set.
TEST(StreamDecoder, LiteralsCrossTheBankButTheBankStays) {
  const Geometry full = WindowOf(256, 212);
  Bytes crossing = RecordWithoutCopy(1, full, 1);
  LongAddress(crossing, ScreenAddress(1, 127, 126));
  Literal(crossing, {1, 2, 3, 4});
  // Taken before the second address command, so both records share the literals that run from
  // 49,150 over the bank boundary at 49,152 to 49,153.
  Bytes next = crossing;
  LongAddress(crossing, ScreenAddress(1, 128, 10));
  Literal(crossing, {5});
  EndMark(crossing);
  // With bank 2 still in force, offset 10 means address 32,778. That lies below the write address
  // 49,154, hence the message for a decreasing address.
  ShortAddress(next, ScreenAddress(1, 128, 10));  // bank 2, offset 10: behind the write address
  Literal(next, {5});
  EndMark(next);

  std::vector<DecodedFrame> frames;
  ASSERT_EQ(Decode(Assemble(full, {crossing}), frames), "");
  Window expected(full);
  expected.at(127, 126) = 1;
  expected.at(127, 127) = 2;
  expected.at(128, 0) = 3;
  expected.at(128, 1) = 4;
  expected.at(128, 10) = 5;
  EXPECT_EQ(frames[0].window, expected.bytes);
  EXPECT_EQ(Decode(Assemble(full, {next}), frames), kAddressDecreasing);
}

TEST(StreamDecoder, RecordStartsSkipTheZonesBeforeTheMarks) {
  // A record may start exactly 32,768 bytes before a 4 MiB mark, but not at a later byte short of
  // the mark. 4,194,304 − 32,768 = 4,161,536 stays as it is; one more moves on to 4,194,304.
  const struct {
    int64_t end;
    int64_t next;
  } cases[] = {{0, 0},
               {4161536, 4161536},
               {4161537, 4194304},
               {4194303, 4194304},
               {4194304, 4194304},
               {8355840, 8355840},
               {8355841, 8388608},
               {8388607, 8388608},
               {12582912, 12582912}};
  for (const auto& c : cases) EXPECT_EQ(NextRecordStart(c.end), c.next) << c.end;
}

TEST(StreamDecoder, IndexPositionsAndHeader) {
  // Entries as the layout gives them: at 0, at 20,000 and at 4,194,304.
  const Bytes index = {4,    0xA4, 0x12, 9,    3,                       // header of 184 × 138
                       2,    0x00, 0x00, 0x00, 0x00,                    //
                       3,    0x00, 0x01, 0x20, 0x0E,                    //
                       1,    0x01, 0x00, 0x00, 0x00,                    //
                       0,    0,    0,    0,    0};
  MovieIndex read;
  // The length is one byte more than the last position, the shortest stream that still contains
  // it. That is eight full pieces and one byte, hence piece count 9.
  ASSERT_EQ(ReadMovieIndex(index, 4194305, 138, read), "");
  EXPECT_EQ(read.row_bytes, 92);
  EXPECT_EQ(read.window_top, 37);
  EXPECT_EQ(read.window_start, 4772);
  EXPECT_EQ(read.movie_piece_count, 9);
  EXPECT_EQ(read.sound_piece_count, 3);
  ASSERT_EQ(read.entries.size(), 3u);
  EXPECT_EQ(read.entries[0].position, 0);
  EXPECT_EQ(read.entries[1].position, 20000);
  EXPECT_EQ(read.entries[1].wait, 3);
  EXPECT_EQ(read.entries[2].position, 4194304);
  // Height 137 shares the top line of 138; 136 does not.
  EXPECT_EQ(ReadMovieIndex(index, 4194305, 137, read), "");
  EXPECT_EQ(ReadMovieIndex(index, 4194305, 136, read), kIndexHeightMismatch);
}

// A record of exactly `length` bytes (at least 40) for a 256 × 212 window:
// literal blocks from the window's start, no copy.
Bytes FillerRecord(const Geometry& full, int page, size_t length) {
  // The fixed parts take 35 + 3 bytes and the smallest literal 2, which gives the minimum of 40.
  // Long records write below the window but stay in the page: 32,000 bytes hold 31,714 pixel
  // bytes, against 27,136 in the window and 32,768 in the page.
  Bytes r = RecordWithoutCopy(static_cast<uint8_t>(length), full, page);
  size_t room = length - r.size() - 3;
  while (room > 0) {
    size_t block = std::min<size_t>(room, 129);
    // A block needs its length byte and at least one data byte, so a remainder of 1 could not be
    // filled. With 130 bytes of room, the block shrinks from 129 to 128 and leaves 2.
    if (room - block == 1) --block;  // never leave a single byte
    Literal(r, Bytes(block - 1, static_cast<uint8_t>(block)));
    room -= block;
  }
  EndMark(r);
  return r;
}

TEST(StreamDecoder, RecordAfterTheFourMebibyteZone) {
  const Geometry full = WindowOf(256, 212);
  // 127 records of 32,000 bytes and 4 more bring the stream to `end`.
  for (const int64_t end : {int64_t{4161536}, int64_t{4161537}}) {
    SCOPED_TRACE(end);
    std::vector<Bytes> records;
    int64_t length = 0;
    for (int k = 0; k < 131; ++k) {
      // The first 130 records total 4,064,000 + 72,000 = 4,136,000 bytes, so the last one has
      // 25,536 or 25,537. Every size stays below the 32,768-byte record limit.
      const size_t size = k < 127 ? 32000 : (k < 130 ? 24000 : static_cast<size_t>(end - length));
      records.push_back(FillerRecord(full, k % 2 == 0 ? 1 : 0, size));
      length += static_cast<int64_t>(size);
    }
    ASSERT_EQ(length, end);
    Movie ends_in_zone = Assemble(full, records);
    // Page 0 is right here: the 131 records before it began and ended on page 1.
    records.push_back(FillerRecord(full, 0, 100));
    Movie one_more = Assemble(full, records);

    std::vector<DecodedFrame> frames;
    ASSERT_EQ(Decode(ends_in_zone, frames), "");
    EXPECT_EQ(ends_in_zone.stream.size(), static_cast<size_t>(end == 4161536 ? 4161536 : 4194304));
    ASSERT_EQ(Decode(one_more, frames), "");
    ASSERT_EQ(frames.size(), 132u);
    EXPECT_EQ(frames.back().position, end == 4161536 ? 4161536 : 4194304);
    if (end == 4161537) {
      // The entry of that record reads wait, 0x01, 0x00, 0x00, 0x00.
      const Bytes entry(one_more.index.end() - 10, one_more.index.end() - 5);
      EXPECT_EQ(entry, (Bytes{2, 0x01, 0x00, 0x00, 0x00}));
      // A record starting inside the zone is refused.
      Movie inside = one_more;
      // The last real entry occupies the 10th to 6th bytes from the end. Page 255 with offset
      // 0x3F00 is position 4,194,048, which is 256 bytes before the mark and inside the skipped
      // zone.
      inside.index[inside.index.size() - 9] = 0x00;
      inside.index[inside.index.size() - 8] = 0xFF;
      inside.index[inside.index.size() - 6] = 0x3F;
      EXPECT_EQ(Decode(inside, frames), kRecordNotFollowing);
    }
  }
}

// Every malformed case starts from the sample movie; records are edited
// before the stream is laid out, the movie after.
struct MalformedCase {
  const char* what;
  // Edits made here keep positions, stream length and index consistent with the changed records,
  // so only the record itself is wrong. edit_movie can break that agreement on purpose.
  std::function<void(std::vector<Bytes>&)> edit_records;
  std::function<void(Movie&)> edit_movie;
  std::string_view message;
};

Bytes ReplaceTail(Bytes r, size_t drop, std::initializer_list<uint8_t> tail) {
  DropTail(r, drop);
  r.insert(r.end(), tail);
  return r;
}

TEST(StreamDecoder, RejectsMalformedInput) {
  const auto none_r = [](std::vector<Bytes>&) {};
  const auto none_m = [](Movie&) {};
  // Entries start after the 5 header bytes. The return type is spelled out because a deduced one
  // would give a copy, and the edits would be lost.
  const auto entry_byte = [](Movie& m, int entry, int byte) -> uint8_t& {
    return m.index[static_cast<size_t>(5 + 5 * entry + byte)];
  };
  // Each case breaks one rule so that its own message is the one reported. In the case before the
  // window's start, byte 36 of record 1 is the low address byte: 251 − 132 = 119 turns address
  // 7,419 into 7,287, one below the start 7,288. Cutting 6 bytes off the stream leaves half a
  // short command, cutting 8 leaves a length byte without its pixel.
  const MalformedCase cases[] = {
      {"index of 9 bytes", none_r, [](Movie& m) { KeepFirst(m.index, 9); }, kIndexTooShort},
      {"index of 5 n + 12 bytes", none_r, [](Movie& m) { m.index.insert(m.index.end(), 2, 0); },
       kIndexLengthNotEntries},
      {"index without its end entry", none_r, [](Movie& m) { DropTail(m.index, 5); },
       kIndexMissingEndEntry},
      {"wait 0 before the end entry", none_r, [&](Movie& m) { entry_byte(m, 1, 0) = 0; }, kIndexZeroWait},
      {"offset of 15 bits", none_r, [&](Movie& m) { entry_byte(m, 1, 4) |= 0x40; }, kIndexBadOffset},
      {"position beyond the stream", none_r, [&](Movie& m) { entry_byte(m, 2, 2) = 1; },
       kIndexPositionBeyondStream},
      {"position at the stream's end", none_r,
       [&](Movie& m) {
         // The sample stream has 156 bytes, so the entry's page bytes remain 0 and only the offset
         // changes. A position equal to the length is already out of range.
         const size_t length = m.stream.size();
         entry_byte(m, 2, 3) = static_cast<uint8_t>(length & 0xFF);
         entry_byte(m, 2, 4) = static_cast<uint8_t>(length >> 8);
       },
       kIndexPositionBeyondStream},
      {"margin of 121 bytes", none_r,
       [](Movie& m) {
         // A margin of 121 bytes would leave rows of 7 bytes, below the minimum of 8.
         m.index[1] = static_cast<uint8_t>((kSmall.top * 128 + 121) & 0xFF);
         m.index[2] = static_cast<uint8_t>((kSmall.top * 128 + 121) >> 8);
       },
       kIndexWindowStartOutOfRange},
      {"window top 99", none_r,
       [](Movie& m) {
         // Top 99 would fit only heights 14 and 13. The 16-line window of the random test has top
         // 98.
         m.index[1] = static_cast<uint8_t>((99 * 128 + 120) & 0xFF);
         m.index[2] = static_cast<uint8_t>((99 * 128 + 120) >> 8);
       },
       kIndexWindowStartOutOfRange},
      {"margin byte", none_r, [](Movie& m) { m.index[0] = 14; }, kIndexMarginMismatch},
      {"height 101 for top 56", none_r, [](Movie& m) { m.height = 101; }, kIndexHeightMismatch},
      {"height 15", none_r, [](Movie& m) { m.height = 15; }, kIndexHeightMismatch},
      {"height 213", none_r, [](Movie& m) { m.height = 213; }, kIndexHeightMismatch},
      {"movie piece count", none_r, [](Movie& m) { m.index[3] = 2; }, kIndexPieceCountMismatch},
      {"stream cut inside an address command", none_r, [](Movie& m) { DropTail(m.stream, 6); },
       kRecordPastStream},
      {"stream cut inside a literal block", none_r, [](Movie& m) { DropTail(m.stream, 8); },
       kRecordPastStream},
      {"stream cut inside the copy header", none_r,
       [](Movie& m) { DropTail(m.stream, SampleRecord2().size() - 33); }, kRecordPastStream},
      {"stream ends without the end mark", none_r, [](Movie& m) { DropTail(m.stream, 3); },
       kRecordMissingEndMark},
      {"first record runs into the second", [](auto& r) { r[0] = ReplaceTail(r[0], 3, {0x01, 0x00, 0x00}); },
       none_m, kRecordMissingEndMark},
      {"first record's long command cut by the second", [](auto& r) { r[0] = ReplaceTail(r[0], 3, {0xC0, 0x00}); },
       none_m, kRecordMissingEndMark},
      {"second record marked for page 1", [](auto& r) { r[1][33] |= 1; }, none_m, kRecordWrongPage},
      {"first record marked for page 0", [](auto& r) { r[0][33] &= 0xFE; }, none_m, kRecordWrongPage},
      {"copy band above the window", [](auto& r) { r[1][32] = kSmall.top - 1; }, none_m, kCopyBandOutsideWindow},
      {"copy band below the window", [](auto& r) { r[1][34] = 101; }, none_m, kCopyBandOutsideWindow},
      {"copy band of 0 lines", [](auto& r) { r[1][34] = 0; }, none_m, kCopyBandOutsideWindow},
      {"copy band wider than the window", [](auto& r) { r[1][33] = 256 - 2 * 9; }, none_m,
       kCopyBandOutsideWindow},
      {"copy band of whole lines", [](auto& r) { r[1][33] = 0; }, none_m, kCopyBandOutsideWindow},
      {"long command to a bank of the other page", [](auto& r) { r[2][37] = 0; }, none_m, kAddressOutsidePage},
      {"long command to bank 4", [](auto& r) { r[2][37] = 4; }, none_m, kAddressOutsidePage},
      {"address before the window's start", [](auto& r) { r[1][36] = static_cast<uint8_t>(r[1][36] - 128 - 4); },
       none_m, kAddressDecreasing},
      {"literal past the target page",
       [](auto& r) {
         r[2] = RecordWithoutCopy(3, kSmall, 1);
         // Address 65,535 is the last byte of page 1, so the first pixel byte still fits and the
         // second does not.
         LongAddress(r[2], ScreenAddress(1, 0, 0) + 32767);
         Literal(r[2], {1, 2});
         EndMark(r[2]);
       },
       none_m, kLiteralPastPage},
      {"record of 32,838 bytes",
       [](auto& r) {
         r[2] = RecordWithoutCopy(3, kSmall, 1);
         // Each command repeats the address where writing already stands, so none is refused for
         // itself. 35 + 16,400 × 2 + 3 = 32,838 bytes breaks the length limit alone.
         for (int i = 0; i < 16400; ++i) ShortAddress(r[2], kSmall.start + 32768);
         EndMark(r[2]);
       },
       none_m, kRecordTooLong},
      {"second entry one byte late", none_r, [&](Movie& m) { entry_byte(m, 1, 3) += 1; }, kRecordNotFollowing},
      {"first entry not at 0", none_r, [&](Movie& m) { entry_byte(m, 0, 3) = 1; }, kRecordNotFollowing},
      {"a byte behind the last record", none_r, [](Movie& m) { m.stream.push_back(0); }, kStreamLengthMismatch},
      {"a stream without entries", none_r, [](Movie& m) { m.index = IndexBytes(kSmall, m.stream.size(), {}); },
       kStreamLengthMismatch},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Bytes> records = SampleRecords();
    c.edit_records(records);
    Movie movie = Assemble(kSmall, records);
    c.edit_movie(movie);
    std::vector<DecodedFrame> frames;
    EXPECT_EQ(Decode(movie, frames), c.message);
  }
}

// Random valid records made at the level of window rows and bytes, with the
// windows they must give; addresses are worked out here independently.
class RandomMovieMaker {
 public:
  RandomMovieMaker(const Geometry& g, uint32_t seed) : g_(g), rng_(seed) {
    // The model keeps just the window part of each page, zeroed as the decoder's pages are at the
    // start.
    for (auto& page : pages_) page.assign(static_cast<size_t>(g.row_bytes) * g.height, 0);
  }

  // Changes the model and the record bytes together, so calls must be made in stream order. The
  // copy band is applied first and the literals over it, as the decoder does.
  Bytes NextRecord(Bytes& expected_window) {
    Bytes r = Palette(static_cast<uint8_t>(rng_()));
    Bytes& target = pages_[page_];
    const Bytes& other = pages_[1 - page_];
    const int first_row = g_.top == 0 ? 1 : 0;  // screen line 0 cannot start a band
    if (Chance(2) && first_row < g_.height) {
      const int row = Pick(first_row, g_.height - 1);
      const int count = Pick(1, g_.height - row);
      const int width = Pick(1, g_.row_bytes);
      // Width 128 gives 256 − 256 = 0, the column of a whole line. It is not mistaken for the
      // no-copy header because the line is at least 1.
      r.insert(r.end(), {static_cast<uint8_t>(g_.top + row), static_cast<uint8_t>(((256 - 2 * width) & 0xFE) | page_),
                         static_cast<uint8_t>(count)});
      for (int y = row; y < row + count; ++y) {
        for (int b = g_.row_bytes - width; b < g_.row_bytes; ++b) target[Cell(y, b)] = other[Cell(y, b)];
      }
    } else {
      r.insert(r.end(), {0, static_cast<uint8_t>(page_), static_cast<uint8_t>(g_.height + g_.top)});
    }

    // The bank and write address a record starts with: the lower bank of its page and the window's
    // top-left byte. Both must follow the decoder's state exactly, or commands would be left out
    // where they are needed.
    int bank = 2 * page_;
    int address = WindowAddress(g_, page_, 0, 0);
    for (int row = 0; row < g_.height; ++row) {
      if (Chance(3)) continue;
      int byte = 0;
      while (byte < g_.row_bytes && !Chance(4)) {
        byte = Pick(byte, g_.row_bytes - 1);
        const int run = Pick(1, g_.row_bytes - byte);
        const int wanted = WindowAddress(g_, page_, row, byte);
        // A command is required when the run does not continue at the write address. One time in
        // eight a needless one is added, so commands that move nothing are covered too.
        if (wanted != address || Chance(8)) {
          if (wanted / 16384 != bank || Chance(8)) {
            LongAddress(r, wanted);
            bank = wanted / 16384;
          } else {
            ShortAddress(r, wanted);
          }
        }
        for (int done = 0; done < run;) {
          // A run may be split into several literals, none above the 128 bytes that one length
          // byte can express.
          const int block = std::min(run - done, Pick(1, 128));
          Bytes data;
          for (int i = 0; i < block; ++i) {
            data.push_back(static_cast<uint8_t>(rng_()));
            target[Cell(row, byte + done + i)] = data.back();
          }
          Literal(r, data);
          done += block;
        }
        byte += run;
        // Rows and bytes are visited in rising order, so the address never goes back, which the
        // decoder would refuse.
        address = wanted + run;
      }
    }
    EndMark(r);
    // A copy, because later records go on changing this page.
    expected_window = target;
    page_ = 1 - page_;
    return r;
  }

 private:
  size_t Cell(int row, int byte) const { return static_cast<size_t>(row) * g_.row_bytes + byte; }
  bool Chance(int one_in) { return rng_() % static_cast<uint32_t>(one_in) == 0; }
  // Both ends are included, and high must not be below low: a range of zero values would divide by
  // zero.
  int Pick(int low, int high) { return low + static_cast<int>(rng_() % static_cast<uint32_t>(high - low + 1)); }

  Geometry g_;
  std::mt19937 rng_;
  Bytes pages_[2];
  int page_ = 1;
};

// Every message of the decoder reaches a user whose locale asks for English
// in English, also behind the place reelplay puts before it; Japanese keeps
// the decoder's own text.
TEST(StreamDecoder, MessagesInTheUsersLanguage) {
  // Listed by hand, so a message added to the decoder must be added here as well to be covered.
  const std::string_view messages[] = {
      kIndexTooShort,        kIndexLengthNotEntries, kIndexWindowStartOutOfRange, kIndexMarginMismatch,
      kIndexHeightMismatch,  kIndexPieceCountMismatch, kIndexMissingEndEntry,     kIndexZeroWait,
      kIndexBadOffset,       kIndexPositionBeyondStream, kRecordPastStream,       kRecordMissingEndMark,
      kRecordTooLong,        kRecordNotFollowing,    kStreamLengthMismatch,       kRecordWrongPage,
      kCopyBandOutsideWindow, kAddressOutsidePage,   kAddressDecreasing,          kLiteralPastPage,
      kNoEntryLeft,
  };
  const std::string place = "mov.bin byte 1,024: record of kept frame 3: ";
  for (std::string_view message : messages) {
    const std::string english = shell::InLanguage(message, shell::MessageLanguage::kEnglish);
    EXPECT_NE(english, message);
    EXPECT_TRUE(shell::IsAscii(english)) << english;
    // The place text must come through unchanged, with only the message behind it translated.
    EXPECT_EQ(shell::InLanguage(place + std::string(message), shell::MessageLanguage::kEnglish), place + english);
    EXPECT_EQ(shell::InLanguage(message, shell::MessageLanguage::kJapanese), message);
  }
}

TEST(StreamDecoder, RandomRecordsGiveTheirWindows) {
  const Geometry geometries[] = {WindowOf(16, 16), WindowOf(16, 100), WindowOf(184, 138), WindowOf(184, 137),
                                 WindowOf(256, 212), WindowOf(256, 211), WindowOf(250, 212)};
  for (const Geometry& g : geometries) {
    SCOPED_TRACE(testing::Message() << g.row_bytes << " × " << g.height);
    RandomMovieMaker maker(g, static_cast<uint32_t>(g.row_bytes * 1000 + g.height));
    std::vector<Bytes> records;
    std::vector<Bytes> windows(8);
    // windows has its final size beforehand, and NextRecord fills each element with the picture
    // its record must produce.
    for (Bytes& w : windows) records.push_back(maker.NextRecord(w));
    std::vector<DecodedFrame> frames;
    ASSERT_EQ(Decode(Assemble(g, records), frames), "");
    ASSERT_EQ(frames.size(), windows.size());
    for (size_t k = 0; k < frames.size(); ++k) {
      EXPECT_EQ(frames[k].window, windows[k]) << "entry " << k;
      EXPECT_EQ(frames[k].bytes_outside_window, 0);
    }
  }
}

// An exactly sized copy, so that a read one byte past the end is caught.
struct ExactBuffer {
  // An empty input still gets one byte of storage, while size remains 0 and the span is empty.
  explicit ExactBuffer(const Bytes& bytes) : size(bytes.size()), data(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]) {
    std::copy(bytes.begin(), bytes.end(), data.get());
  }
  std::span<const uint8_t> span() const { return {data.get(), size}; }
  size_t size;
  std::unique_ptr<uint8_t[]> data;
};

void Mutate(Bytes& bytes, std::mt19937& rng) {
  // n must be above 0. Cutting and inserting pass size + 1, so they also accept an empty vector
  // and can act at its very end.
  const auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  switch (rng() % 5) {
    case 0:
      if (!bytes.empty()) bytes[pick(bytes.size())] = static_cast<uint8_t>(rng());
      break;
    case 1:
      if (!bytes.empty()) bytes[pick(bytes.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
      break;
    case 2:
      KeepFirst(bytes, pick(bytes.size() + 1));
      break;
    case 3:
      bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(pick(bytes.size() + 1)), static_cast<uint8_t>(rng()));
      break;
    default:
      if (!bytes.empty()) bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(pick(bytes.size())));
      break;
  }
}

TEST(StreamDecoder, SurvivesRandomMutations) {
  const Geometry g = WindowOf(40, 30);
  RandomMovieMaker maker(g, 7);
  std::vector<Bytes> records;
  Bytes unused;
  for (int k = 0; k < 6; ++k) records.push_back(maker.NextRecord(unused));
  const Movie valid = Assemble(g, records);
  std::mt19937 rng(12345);
  int accepted = 0;
  for (int i = 0; i < 3000; ++i) {
    Movie movie = valid;
    const int mutations = 1 + static_cast<int>(rng() % 3);
    // About one change in four hits the index, the others the stream. Up to three changes may pile
    // up in one movie.
    for (int m = 0; m < mutations; ++m) Mutate(rng() % 4 == 0 ? movie.index : movie.stream, rng);
    const ExactBuffer stream(movie.stream);
    const ExactBuffer index(movie.index);
    std::vector<DecodedFrame> frames;
    // Calls DecodeMovie on the exact buffers instead of using Decode, because a vector may own
    // spare capacity that would hide an overrun.
    const std::string message = DecodeMovie(stream.span(), index.span(), g.height, frames);
    if (message.empty()) {
      ++accepted;
      // An accepted movie must yield one frame per entry; the 10 bytes taken off are the header
      // and the end entry.
      EXPECT_EQ(frames.size(), (movie.index.size() - 10) / 5);
    }
  }
  // Changed pixel bytes keep a movie valid, so some mutants decode; most do not.
  EXPECT_GT(accepted, 0);
  // Together the two bounds show that the run reached both outcomes, so neither acceptance nor
  // refusal went untested.
  EXPECT_LT(accepted, 3000);
}

}  // namespace
}  // namespace format
