// The movie decoder on any stream and index: it must check what it reads and
// never read outside either buffer (each sits in a heap block of its own
// size). A movie it accepts must hold together: records in stream order,
// each one starting where the one before it ended, the last ending the
// stream, pages taken by turns, and a window of the index's size each time.
//
// Input: see ReadDecoderInput in fuzz/input_layouts.h.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/input_layouts.h"
#include "format/movie_decoder.h"

namespace {


constexpr int32_t kShortestRecord = format::kPaletteBytes + 3 + 3;  // palette, copy header, end mark
constexpr int32_t kLongestRecord = 32767;
constexpr int kFirstTargetPage = 1;
constexpr size_t kIndexFixedBytes = 10;  // header and end entry
constexpr size_t kIndexEntryBytes = 5;

void RequireAcceptedIndex(const format::MovieIndex& index) {
  fuzz::Require(index.row_bytes >= 8 && index.row_bytes <= format::kScreenLineBytes, "window row of 8..128 bytes");
  fuzz::Require(index.window_top + index.window_height <= format::kScreenHeight, "window inside the screen");
}

void RequireAcceptedFrame(const format::MovieIndex& index, size_t k, int target_page,
                          const format::DecodedFrame& frame) {
  fuzz::Require(frame.position == index.entries[k].position && frame.wait == index.entries[k].wait,
                "the frame is its index entry's");
  fuzz::Require(frame.wait >= 1, "a wait of a tick or more");
  fuzz::Require(frame.record_length >= kShortestRecord && frame.record_length <= kLongestRecord,
                "record of header, commands and end mark below 32 KiB");
  fuzz::Require(frame.target_page == target_page, "pages taken by turns, page 1 first");
  fuzz::Require(frame.window.size() == static_cast<size_t>(index.row_bytes) * index.window_height,
                "window of row bytes × height");
  if (frame.copy_lines > 0) {
    fuzz::Require(frame.copy_line >= 0 && frame.copy_line + frame.copy_lines <= format::kScreenHeight,
                  "copy band on the screen");
    fuzz::Require(frame.copy_bytes >= 0 && frame.copy_bytes <= format::kScreenLineBytes, "copy band in a line");
  }
}

// Where the record after this frame's must start.
int64_t FollowingStart(const format::DecodedFrame& frame) {
  return format::NextRecordStart(static_cast<int64_t>(frame.position) + frame.record_length);
}

void DecodeAll(const fuzz::DecoderInput& input) {
  format::MovieDecoder decoder;
  std::string message = format::StartMovieDecoding(input.stream, input.index, input.window_height, decoder);
  if (!message.empty()) return;
  const format::MovieIndex& index = decoder.index;
  RequireAcceptedIndex(index);
  fuzz::Require(index.entries.size() == (input.index.size() - kIndexFixedBytes) / kIndexEntryBytes, "one entry per five index bytes");

  int target_page = kFirstTargetPage;
  int64_t expected_start = 0;
  for (size_t k = 0; !format::MovieDecodingDone(decoder); ++k) {
    format::DecodedFrame frame;
    message = format::DecodeNextFrame(decoder, frame);
    if (!message.empty()) return;
    RequireAcceptedFrame(index, k, target_page, frame);
    fuzz::Require(frame.position == expected_start, "each record starts where the one before it ended");
    expected_start = FollowingStart(frame);
    target_page = 1 - target_page;
  }
  fuzz::Require(expected_start == static_cast<int64_t>(input.stream.size()), "the last record ends the stream");
  format::DecodedFrame beyond;
  fuzz::Require(format::DecodeNextFrame(decoder, beyond) == format::kNoEntryLeft, "nothing after the last entry");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodeAll(fuzz::ReadDecoderInput(data, size));
  return 0;
}
