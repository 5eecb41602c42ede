#include "bankcut/split_run.h"

#include <algorithm>
#include <cstdio>

#include "shell/progress.h"
#include "shell/text.h"
#include "shell/whole_file.h"
#include "shell/work_memory.h"

namespace bankcut {
namespace {

constexpr std::string_view kMovieSuffix = shell::kMovieStreamName;  // compared without regard to case
constexpr size_t kStreamSuffixCharacters = shell::kMovieStreamName.size();  // "mov.bin", "wav.bin"
static_assert(shell::kSoundStreamName.size() == kStreamSuffixCharacters);
constexpr size_t kExtensionCharacters = 4;  // ".bin"
constexpr std::string_view kSoundStreamName = shell::kSoundStreamName;
constexpr std::string_view kIndexName = shell::kMovieIndexName;
constexpr std::string_view kPieceExtension = shell::kPieceExtension;
constexpr int32_t kIndexMinimumLength = kSoundPieceCountOffset + 1;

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
  if (PieceCount(stream.length) > kMaxPieces) {
    detail = {path, shell::FileSizeText(stream.length) + "; at most " + std::to_string(kMaxPieces) + " pieces of " +
                        shell::GroupedNumber(kPieceSize) + " bytes (" +
                        shell::GroupedNumber(int64_t{kMaxPieces} * kPieceSize) + ") are possible"};
    return std::string(shell::kFileTooLarge);
  }
  return {};
}

// Copies the pieces of a stream from its file, one piece at a time.
std::string CopyStreamPieces(shell::Tool& tool, const Stream& stream, const std::function<bool()>& stop_requested,
                             shell::MessageDetail& detail) {
  auto* piece = static_cast<uint8_t*>(shell::AllocWork(tool.work, std::min(stream.length, kPieceSize)));
  if (piece == nullptr) return std::string(shell::kNoMemory);
  const std::string prefix(shell::DropLastCharacters(stream.path, kExtensionCharacters));
  for (int32_t k = 0; k < PieceCount(stream.length); ++k) {
    if (stop_requested()) return std::string(shell::kCancelledMessage);
    const int64_t offset = static_cast<int64_t>(k) * kPieceSize;
    const auto size = static_cast<int32_t>(std::min<int64_t>(kPieceSize, stream.length - offset));
    std::string message = shell::ReadFilePart(stream.path, offset, size, piece, &detail);
    if (message.empty()) message = shell::SaveWholeFile(PieceName(prefix, k), piece, size, &detail);
    if (!message.empty()) return message;
  }
  return {};
}

// Checks all three inputs before the first piece is written, so a missing or
// unusable input leaves no half result; then writes the movie's pieces, the
// sound's pieces and the completed index. Stops at the first message, or
// with "中止しました" between two files once a stop is asked for.
std::string SplitFiles(shell::Tool& tool, std::string_view path, shell::MessageDetail& detail) {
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

  message = CopyStreamPieces(tool, movie, stop_requested, detail);
  if (message.empty()) message = CopyStreamPieces(tool, sound, stop_requested, detail);
  if (!message.empty()) return message;
  index[kSoundPieceCountOffset] = static_cast<uint8_t>(PieceCount(sound.length) & 0xFF);
  if (stop_requested()) return std::string(shell::kCancelledMessage);
  return shell::SaveWholeFile(index_path, index, index_length, &detail);
}

}  // namespace

std::string PieceName(std::string_view prefix, int32_t k) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%02d", static_cast<int>(k));
  std::string name(prefix);
  name += digits;
  name += kPieceExtension;
  return name;
}

int32_t PieceCount(int32_t length) {
  return static_cast<int32_t>(shell::PieceCount(length));
}

std::string WriteStreamPieces(std::string_view prefix, const uint8_t* data, int32_t length,
                              const std::function<bool()>& stop_requested) {
  if (length < 0 || (length > 0 && data == nullptr)) return std::string(shell::kCannotCreateFile);
  const int32_t pieces = PieceCount(length);
  if (pieces > kMaxPieces) return std::string(shell::kFileTooLarge);
  for (int32_t k = 0; k < pieces; ++k) {
    if (stop_requested && stop_requested()) return std::string(shell::kCancelledMessage);
    const int64_t offset = static_cast<int64_t>(k) * kPieceSize;
    const int32_t size = length - offset >= kPieceSize ? kPieceSize : static_cast<int32_t>(length - offset);
    std::string message = shell::SaveWholeFile(PieceName(prefix, k), data + offset, size);
    if (!message.empty()) return message;
  }
  return {};
}

shell::RunOutcome RunSplit(std::string_view file_field, shell::Tool& tool) {
  const std::string_view path = shell::TrimTrailingWhiteSpace(file_field);
  if (!shell::EndsWithIgnoringCase(path, kMovieSuffix)) {
    tool.port.ShowMessage(kNotMovBinName, shell::MessageIcon::kWarning,
                          {std::string(path), "the name does not end in mov.bin"});
    return shell::RunOutcome::kRefused;
  }

  shell::MessageDetail detail;
  std::string message = SplitFiles(tool, path, detail);

  shell::ReleaseAllWork(tool.work);
  const bool succeeded = message.empty();
  const bool stopped = message == shell::kCancelledMessage;
  if (succeeded) message = kFinished;
  tool.port.ShowMessage(message, shell::MessageIcon::kNone, succeeded || stopped ? shell::MessageDetail{} : detail);
  if (stopped) return shell::RunOutcome::kCancelled;
  return succeeded ? shell::RunOutcome::kSucceeded : shell::RunOutcome::kFailed;
}

}  // namespace bankcut
