#include "bankcut/split_run.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <utility>
#include <vector>

#include "shell/progress.h"
#include "shell/run_end.h"
#include "shell/text.h"
#include "shell/whole_file.h"
#include "shell/work_memory.h"

namespace bankcut {
namespace {

constexpr std::string_view kMovieSuffix = format::kMovieStreamName;  // compared without regard to case
constexpr size_t kStreamSuffixCharacters = format::kMovieStreamName.size();  // "mov.bin", "wav.bin"
static_assert(format::kSoundStreamName.size() == kStreamSuffixCharacters);
constexpr size_t kExtensionCharacters = 4;  // ".bin"
constexpr std::string_view kSoundStreamName = format::kSoundStreamName;
constexpr std::string_view kIndexName = format::kMovieIndexName;
constexpr int32_t kIndexMinimumLength = format::kSoundPieceCountOffset + 1;

// A stream is measured first and copied piece by piece later, so a run
// holds one piece, not the stream.
struct Stream {
  std::string path;
  int32_t length = 0;
};

// Measures a stream; an empty one is refused as the loader refuses a block
// of 0 bytes, one that would need a three-digit piece as too large.
std::string MeasureStream(const std::string& path, Stream& stream, shell::MessageDetail& detail) {
  stream.path = path;
  std::string message = shell::MeasureFile(path, stream.length, &detail);
  if (!message.empty()) return message;
  if (stream.length == 0) {
    detail = {path, "the file is empty"};
    return std::string(shell::kNoMemory);
  }
  if (format::PieceCount(stream.length) > format::kMaxPieces) {
    detail = {path, shell::FileSizeText(stream.length) + "; at most " + std::to_string(format::kMaxPieces) + " pieces of " +
                        shell::GroupedNumber(format::kPieceBytes) + " bytes (" +
                        shell::GroupedNumber(int64_t{format::kMaxPieces} * format::kPieceBytes) + ") are possible"};
    return std::string(shell::kFileTooLarge);
  }
  return {};
}

// "中止しました", stopped set: a stop request seen between two files.
std::string Stopped(bool& stopped) {
  stopped = true;
  return std::string(shell::kCancelledMessage);
}

// The message of a write; one that saw a stop request sets stopped.
std::string WriteMessage(shell::FileOutcome outcome, bool& stopped) {
  if (outcome == shell::FileOutcome::kCancelled) stopped = true;
  return shell::FileMessage(outcome);
}

// Stages the pieces of a stream, one for each file in `staged`: each is
// copied from the stream's file into the one piece buffer and written to its
// temporary before the next is read.
std::string StageStreamPieces(uint8_t* piece, const Stream& stream, std::span<shell::StagedFile> staged,
                              const std::function<bool()>& stop_requested, shell::MessageDetail& detail, bool& stopped) {
  const std::string prefix(shell::DropLastCharacters(stream.path, kExtensionCharacters));
  for (size_t k = 0; k < staged.size(); ++k) {
    if (stop_requested()) return Stopped(stopped);
    const int64_t offset = static_cast<int64_t>(k) * format::kPieceBytes;
    const auto size = static_cast<int32_t>(std::min<int64_t>(format::kPieceBytes, stream.length - offset));
    std::string message = shell::ReadFilePart(stream.path, offset, size, piece, &detail);
    if (message.empty()) {
      message = WriteMessage(shell::StageWholeFileOutcome(format::PieceName(prefix, static_cast<int32_t>(k)), piece, size,
                                                          staged[k], &detail),
                             stopped);
    }
    if (!message.empty()) return message;
  }
  return {};
}

// Checks all three inputs before the first piece is written, so a missing or
// unusable input leaves no half result; then stages the movie's pieces, the
// sound's pieces and the completed index, and puts them all in place
// together: a failure anywhere leaves none of them, and the files of those
// names as they were. Stops at the first message, or with "中止しました"
// between two files once a stop is asked for (stopped is then set, as for a
// write that saw a stop request).
std::string SplitFiles(shell::Tool& tool, std::string_view path, shell::MessageDetail& detail, bool& stopped) {
  const std::string_view folder_and_prefix = shell::DropLastCharacters(path, kStreamSuffixCharacters);
  const std::function<bool()> stop_requested = [&tool] { return tool.port.StopRequested(); };

  Stream movie, sound;
  std::string message = MeasureStream(std::string(path), movie, detail);
  if (message.empty()) {
    message = MeasureStream(std::string(folder_and_prefix) + std::string(kSoundStreamName), sound, detail);
  }
  if (!message.empty()) return message;
  const std::string index_path = std::string(folder_and_prefix) + std::string(kIndexName);
  uint8_t* index = nullptr;
  int32_t index_length = 0;
  message = shell::LoadWholeFile(tool.work, index_path, 0, index, index_length, &detail);
  if (!message.empty()) return message;
  if (index_length < kIndexMinimumLength) {
    detail = {index_path, shell::FileSizeText(index_length) + "; an index has at least " +
                              std::to_string(kIndexMinimumLength)};
    return std::string(kBadIndex);
  }

  // One piece in memory at a time; every piece and the index wait in their
  // temporaries until all are written.
  const int32_t largest_piece = std::min(std::max(movie.length, sound.length), format::kPieceBytes);
  auto* piece = static_cast<uint8_t*>(shell::AllocWork(tool.work, largest_piece));
  if (piece == nullptr) return std::string(shell::kNoMemory);
  const auto movie_pieces = static_cast<size_t>(format::PieceCount(movie.length));
  const auto sound_pieces = static_cast<size_t>(format::PieceCount(sound.length));
  std::vector<shell::StagedFile> staged(movie_pieces + sound_pieces + 1);  // the index last
  const std::span<shell::StagedFile> files(staged);
  message = StageStreamPieces(piece, movie, files.first(movie_pieces), stop_requested, detail, stopped);
  if (message.empty()) {
    message = StageStreamPieces(piece, sound, files.subspan(movie_pieces, sound_pieces), stop_requested, detail, stopped);
  }
  if (!message.empty()) return message;
  index[format::kSoundPieceCountOffset] = static_cast<uint8_t>(format::PieceCount(sound.length) & 0xFF);
  if (stop_requested()) return Stopped(stopped);
  message = WriteMessage(shell::StageWholeFileOutcome(index_path, index, index_length, staged.back(), &detail), stopped);
  if (!message.empty()) return message;
  if (stop_requested()) return Stopped(stopped);
  return WriteMessage(shell::PlaceStagedFilesOutcome(files, &detail), stopped);
}

}  // namespace

std::string WriteStreamPieces(std::string_view prefix, const uint8_t* data, int32_t length,
                              const std::function<bool()>& stop_requested) {
  if (length < 0 || (length > 0 && data == nullptr)) return std::string(shell::kCannotCreateFile);
  const auto pieces = static_cast<int32_t>(format::PieceCount(length));
  if (pieces > format::kMaxPieces) return std::string(shell::kFileTooLarge);
  std::vector<shell::StagedFile> staged(static_cast<size_t>(pieces));
  for (int32_t k = 0; k < pieces; ++k) {
    if (stop_requested && stop_requested()) return std::string(shell::kCancelledMessage);
    const int64_t offset = static_cast<int64_t>(k) * format::kPieceBytes;
    const int32_t size = length - offset >= format::kPieceBytes ? format::kPieceBytes : static_cast<int32_t>(length - offset);
    std::string message =
        shell::StageWholeFile(format::PieceName(prefix, k), data + offset, size, staged[static_cast<size_t>(k)]);
    if (!message.empty()) return message;
  }
  if (stop_requested && stop_requested()) return std::string(shell::kCancelledMessage);
  return shell::PlaceStagedFiles(staged);
}

shell::RunOutcome RunSplit(std::string_view file_field, shell::Tool& tool) {
  const std::string_view path = shell::TrimTrailingWhiteSpace(file_field);
  if (!shell::EndsWithIgnoringCase(path, kMovieSuffix)) {
    tool.port.ShowMessage(kNotMovBinName, shell::MessageIcon::kWarning,
                          {std::string(path), "the name does not end in mov.bin"});
    return shell::RunOutcome::kRefused;
  }

  shell::MessageDetail detail;
  bool stopped = false;
  std::string message = SplitFiles(tool, path, detail, stopped);
  if (stopped) return shell::EndStoppedRun(tool);
  return shell::EndRun(tool, std::move(message), detail);
}

}  // namespace bankcut
