/*
 * Builds a movie inside one MovieBuild: StartMovieBuild resets it, AddMovieFrame takes the source
 * frames in ascending order, and FinishMovieIndex closes the index. Each frame is reordered into
 * the current window, encoded against the earlier windows, and kept or dropped by its cost. Only a
 * kept frame shifts the windows, flips the target page and adds a record with its index entry, so
 * a dropped frame leaves the next one compared with the last kept picture.
 */
#include "reelpack/movie_builder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "reelpack/frame_encoder.h"
#include "shell/whole_file.h"

namespace reelpack {
namespace {

// Makes room for a record of n bytes at the build's position; new bytes are zero.
bool EnsureStreamRoom(MovieBuild& build, int64_t n) {
  auto needed = static_cast<size_t>(build.position + n);
  if (needed <= build.stream.size) return true;
  // At least doubling keeps regrowth rare, since each growth copies the whole old buffer.
  return GrowZeroedBytes(build.stream, std::max(needed, build.stream.size * 2));
}

}  // namespace

ZeroedBytes::~ZeroedBytes() { std::free(data); }

bool GrowZeroedBytes(ZeroedBytes& bytes, size_t size) {
  if (size <= bytes.size) return true;
  // A fresh calloc rather than realloc, which would leave the added bytes undefined; the gaps
  // between records rely on them being zero.
  auto* grown = static_cast<uint8_t*>(std::calloc(size, 1));
  // The old buffer is still in place here, so a refused growth loses nothing.
  if (grown == nullptr) return false;
  if (bytes.size > 0) std::memcpy(grown, bytes.data, bytes.size);
  std::free(bytes.data);
  bytes.data = grown;
  bytes.size = size;
  return true;
}

std::string StartMovieBuild(MovieBuild& build, const format::WindowGeometry& g, int level) {
  build.geometry = g;
  // OrderPalette asserts that the level is one UsableLevel leaves unchanged.
  build.level = UsableLevel(level);
  // Only the bytes before the last run's position were ever written.
  if (build.stream.size > 0) std::memset(build.stream.data, 0, static_cast<size_t>(build.position));
  // Must follow the clearing above, which takes its length from the old position.
  build.position = 0;
  build.entry_count = 0;
  build.target_page = 1;
  build.first_record_cost = -1;
  build.pacing = PacingState{};
  if (!GrowZeroedBytes(build.stream, static_cast<size_t>(kInitialStreamBytes))) {
    return std::string(shell::kNoMemory);
  }
  try {
    build.index.assign(format::kIndexBufferBytes, 0);
    // The first frame is encoded against all-zero windows, also when the build is reused.
    for (auto* window : {&build.current, &build.shown, &build.older, &build.base}) {
      window->assign(static_cast<size_t>(format::kScreenPixelBytes), 0);
    }
    build.record.assign(static_cast<size_t>(format::kMaxRecordBytes), 0);
  } catch (const std::bad_alloc&) {
    return std::string(shell::kNoMemory);
  }
  return std::string();
}

bool AddMovieFrame(MovieBuild& build, int frame, std::span<uint8_t> frame_file, const SearchCheck& check,
                   std::string& message) {
  if (frame_file.size() < static_cast<size_t>(format::kS05FileSize)) {
    message = std::string(kFrameTooSmall);
    // False is reserved for a stop asked for by check; failures return true with a text, so the
    // caller has to look at message too.
    return true;
  }
  if (frame < 0 || frame >= format::kMaxFrames || build.entry_count >= format::kMaxFrames ||
      build.record.size() < static_cast<size_t>(format::kMaxRecordBytes)) {
    message = std::string(shell::kNoMemory);  // not started, or more frames than the index holds
    return true;
  }
  const format::WindowGeometry& g = build.geometry;
  if (!OrderPalette(build.search, g, frame_file, build.shown.data(), build.older.data(), build.level,
                    build.current.data(), check)) {
    return false;
  }
  int32_t cost = kFinalEncodingStartCost;
  FrameWindows windows{build.current.data(), build.shown.data(), build.older.data(), build.base.data()};
  // Taken after OrderPalette, which rewrites the palette in frame_file to match the renumbered
  // pixels.
  auto palette = std::span<const uint8_t, format::kPaletteBytes>(frame_file.subspan(format::kS05PaletteOffset, format::kPaletteBytes));
  int32_t n = EncodeFrame(g, windows, build.target_page, palette, build.record, cost, kNoCostLimit);
  // Stored before the pacing decision, so it is set even when frame 0 is dropped.
  if (frame == 0) build.first_record_cost = cost;

  PacingDecision decision = DecidePacing(build.pacing, frame, cost);
  if (!decision.keep) return true;  // the record was only written in build.record
  // Room is secured before any window, page, index or pacing change, so running out of memory
  // leaves that state at the last kept frame.
  if (!EnsureStreamRoom(build, n)) {
    message = std::string(shell::kNoMemory);
    return true;
  }
  const auto window_bytes = static_cast<size_t>(g.Bytes());
  // Older has to take shown before shown is overwritten; the other way round both would hold the
  // current frame.
  std::memcpy(build.older.data(), build.shown.data(), window_bytes);
  std::memcpy(build.shown.data(), build.current.data(), window_bytes);
  build.target_page = 1 - build.target_page;
  // Uses the position before it moves on below: the entry points at the start of this record.
  format::FrameEntry entry{static_cast<uint8_t>(decision.Wait()), build.position};
  size_t at = format::kIndexHeaderBytes + static_cast<size_t>(build.entry_count) * format::kFrameEntryBytes;
  format::WriteFrameEntry(entry, std::span<uint8_t, format::kFrameEntryBytes>(build.index.data() + at, format::kFrameEntryBytes));
  AdvancePacing(build.pacing, frame, decision);
  std::memcpy(build.stream.data + build.position, build.record.data(), static_cast<size_t>(n));
  // May jump ahead to a zone mark; the skipped bytes keep their zeros.
  build.position = format::NextRecordStart(build.position + n);
  ++build.entry_count;
  return true;
}

int32_t FinishMovieIndex(MovieBuild& build) {
  size_t end = format::kIndexHeaderBytes + static_cast<size_t>(build.entry_count) * format::kFrameEntryBytes;
  std::fill_n(build.index.begin() + static_cast<std::ptrdiff_t>(end), format::kFrameEntryBytes, uint8_t{0});
  // position never passes the stream's size: a record only fits when it does,
  // and the zone marks lie far inside the initial size.
  format::WriteIndexHeader(format::MakeIndexHeader(build.geometry, build.position),
                   std::span<uint8_t, format::kIndexHeaderBytes>(build.index.data(), format::kIndexHeaderBytes));
  // The end entry is not part of entry_count, so its bytes are added here.
  return static_cast<int32_t>(end + format::kFrameEntryBytes);
}

}  // namespace reelpack
