// Decoding of a movie: the stream "mov.bin" and its index "IDX00.DAT" played
// back into a simulated screen memory, frame entry after frame entry.
//
// The decoder does what the player does with the records: two display pages
// of 32,768 bytes (four banks of 16,384), each record drawn into its target
// page (page 1 first, then by turns), the copy band taken over from the other
// page, then the literal blocks and address commands up to the end mark. After
// each record it hands out the target page's window, so a test or a preview
// can look at every kept frame as the player would show it.
//
// The index holds the margin and the window start but not the window height:
// the start gives the window's top line and RowBytes, and the two heights
// 212 − 2 × top and 211 − 2 × top share that top line, so the caller passes
// the height (the one given to reelpack) and the decoder checks that it fits.
//
// The decoder checks everything it reads and returns a message text (empty =
// success); it never reads outside the two buffers it is given. Both buffers
// must stay alive and unchanged while a MovieDecoder uses them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/movie.h"

namespace format {

// Messages about the index.
inline constexpr std::string_view kIndexTooShort =
    "インデックスが正しくありません（10バイトに足りません）";
inline constexpr std::string_view kIndexLengthNotEntries =
    "インデックスが正しくありません（長さが5の倍数＋10ではありません）";
inline constexpr std::string_view kIndexWindowStartOutOfRange =
    "インデックスが正しくありません（ウィンドウの開始位置が範囲外です）";
inline constexpr std::string_view kIndexMarginMismatch =
    "インデックスが正しくありません（左余白が開始位置と合いません）";
inline constexpr std::string_view kIndexHeightMismatch =
    "縦幅がインデックスと合いません";
inline constexpr std::string_view kIndexPieceCountMismatch =
    "インデックスが正しくありません（分割数がムービーデータの長さと合いません）";
inline constexpr std::string_view kIndexMissingEndEntry =
    "インデックスが正しくありません（終わりの項目がありません）";
inline constexpr std::string_view kIndexZeroWait =
    "インデックスが正しくありません（待ち時間が0の項目があります）";
inline constexpr std::string_view kIndexBadOffset =
    "インデックスが正しくありません（レコードの位置の下位が14ビットを超えています）";
inline constexpr std::string_view kIndexPositionBeyondStream =
    "インデックスが正しくありません（レコードの位置がムービーデータの外です）";

// Messages about the stream.
inline constexpr std::string_view kRecordPastStream =
    "ムービーデータが正しくありません（レコードがデータの終わりを超えています）";
inline constexpr std::string_view kRecordMissingEndMark =
    "ムービーデータが正しくありません（終了マークがありません）";
inline constexpr std::string_view kRecordTooLong =
    "ムービーデータが正しくありません（レコードが32768バイト以上あります）";
inline constexpr std::string_view kRecordNotFollowing =
    "ムービーデータが正しくありません（レコードが前のレコードの終わりに続いていません）";
inline constexpr std::string_view kStreamLengthMismatch =
    "ムービーデータが正しくありません（データの長さが最後のレコードと合いません）";
inline constexpr std::string_view kRecordWrongPage =
    "ムービーデータが正しくありません（書込ページが交互になっていません）";
inline constexpr std::string_view kCopyBandOutsideWindow =
    "ムービーデータが正しくありません（コピー範囲がウィンドウの外です）";
inline constexpr std::string_view kAddressOutsidePage =
    "ムービーデータが正しくありません（アドレスが書込ページの外です）";
inline constexpr std::string_view kAddressDecreasing =
    "ムービーデータが正しくありません（アドレスが前に戻っています）";
inline constexpr std::string_view kLiteralPastPage =
    "ムービーデータが正しくありません（画素データが書込ページを超えています）";

// DecodeNextFrame called after the last entry.
inline constexpr std::string_view kNoEntryLeft = "デコードする項目が残っていません";

// One FrameEntry of the index.
struct IndexEntry {
  int wait = 0;          // ticks, 1 or more
  int32_t position = 0;  // offset of the record in the stream
};

// The index as read and checked against the stream's length.
struct MovieIndex {
  int margin = 0;        // byte 0: (128 − RowBytes) div 8
  int window_start = 0;  // bytes 1, 2: WindowTop × 128 + 128 − RowBytes
  int row_bytes = 0;     // bytes per window row, 8 to 128
  int window_top = 0;    // first screen line of the window
  int window_height = 0; // lines, as the caller gave it
  int movie_piece_count = 0;
  int sound_piece_count = 0;
  std::vector<IndexEntry> entries;  // without the end entry
};

// What one index entry shows once its record is drawn.
struct DecodedFrame {
  int wait = 0;
  int32_t position = 0;
  int32_t record_length = 0;  // bytes from the palette up to and including the end mark
  int target_page = 0;
  std::array<uint8_t, kPaletteBytes> palette{};
  // The band copied from the other page first: screen lines copy_line to
  // copy_line + copy_lines − 1, the last copy_bytes bytes of each; no copy
  // when copy_lines is 0.
  int copy_line = 0;
  int copy_lines = 0;
  int copy_bytes = 0;
  // The target page's window: RowBytes × WindowHeight bytes, window row after
  // window row, two pixels a byte, left pixel in the high nibble.
  std::vector<uint8_t> window;
  // Literal bytes the record stored inside its target page but outside the
  // window (in the margin left of it or in the lines above or below it).
  int32_t bytes_outside_window = 0;
  // Address commands that point outside the window, other than to the byte
  // one row below its top-left byte, where a skip to the window's end points.
  int32_t addresses_outside_window = 0;
};

struct MovieDecoder {
  std::span<const uint8_t> stream;
  MovieIndex index;
  std::vector<uint8_t> screen;  // both display pages, kDisplayPages × kDisplayPageBytes
  size_t next_entry = 0;
  int target_page = 1;
};

// Reads and checks the index: length, end entry, header against the window
// height, waits, positions inside a stream of stream_length bytes and the
// movie piece count against that length.
std::string ReadMovieIndex(std::span<const uint8_t> index_bytes, size_t stream_length,
                           int window_height, MovieIndex& index);

// Checks the index and readies the decoder: both pages hold index 0.
std::string StartMovieDecoding(std::span<const uint8_t> stream, std::span<const uint8_t> index_bytes,
                               int window_height, MovieDecoder& decoder);

// Whether every entry has been decoded.
bool MovieDecodingDone(const MovieDecoder& decoder);

// Draws the record of the next index entry and fills frame. After the last
// entry it also checks that the stream ends where the last record ends. On a
// message the decoder stays where it failed and must not be used further.
std::string DecodeNextFrame(MovieDecoder& decoder, DecodedFrame& frame);

// All entries at once. frames holds the frames decoded before any failure.
std::string DecodeMovie(std::span<const uint8_t> stream, std::span<const uint8_t> index_bytes,
                        int window_height, std::vector<DecodedFrame>& frames);

}  // namespace format
