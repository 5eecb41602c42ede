#include "bankcut/split_run.h"

#include <cstdio>

#include "shell/progress.h"
#include "shell/text.h"
#include "shell/whole_file.h"
#include "shell/work_memory.h"

namespace bankcut {
namespace {

constexpr std::string_view kMovieSuffix = "mov.bin";  // compared without regard to case
constexpr size_t kStreamSuffixCharacters = 7;        // "mov.bin", "wav.bin"
constexpr size_t kExtensionCharacters = 4;           // ".bin"
constexpr std::string_view kSoundStreamName = "wav.bin";
constexpr std::string_view kIndexName = "IDX00.DAT";
constexpr std::string_view kPieceExtension = ".BIN";
constexpr int32_t kIndexMinimumLength = kSoundPieceCountOffset + 1;

std::string PieceName(std::string_view prefix, int32_t k) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%02d", static_cast<int>(k));
  std::string name(prefix);
  name += digits;
  name += kPieceExtension;
  return name;
}

struct Loaded {
  uint8_t* block = nullptr;
  int32_t length = 0;
};

// Loads a stream whole and refuses one that would need a three-digit piece.
std::string LoadStream(shell::Tool& tool, const std::string& path, Loaded& stream) {
  std::string message = shell::LoadWholeFile(tool.work, path, 0, stream.block, stream.length);
  if (message.empty() && PieceCount(stream.length) > kMaxPieces) return std::string(shell::kFileTooLarge);
  return message;
}

// Loads the streams, writes their pieces and completes the index; stops at
// the first message, or with "中止しました" between two files once a stop
// is asked for.
std::string SplitFiles(shell::Tool& tool, std::string_view path) {
  const std::string_view folder_and_prefix = shell::DropLastCharacters(path, kStreamSuffixCharacters);
  const std::function<bool()> stop_requested = [&tool] { return tool.port.StopRequested(); };

  Loaded movie;
  std::string message = LoadStream(tool, std::string(path), movie);
  if (!message.empty()) return message;
  message = WriteStreamPieces(shell::DropLastCharacters(path, kExtensionCharacters), movie.block, movie.length,
                              stop_requested);
  if (!message.empty()) return message;

  const std::string sound_path = std::string(folder_and_prefix) + std::string(kSoundStreamName);
  Loaded sound;
  message = LoadStream(tool, sound_path, sound);
  if (!message.empty()) return message;
  const int32_t sound_pieces = PieceCount(sound.length);
  message = WriteStreamPieces(shell::DropLastCharacters(sound_path, kExtensionCharacters), sound.block,
                              sound.length, stop_requested);
  if (!message.empty()) return message;

  const std::string index_path = std::string(folder_and_prefix) + std::string(kIndexName);
  Loaded index;
  message = shell::LoadWholeFile(tool.work, index_path, 0, index.block, index.length);
  if (!message.empty()) return message;
  if (index.length < kIndexMinimumLength) return std::string(kBadIndex);
  index.block[kSoundPieceCountOffset] = static_cast<uint8_t>(sound_pieces & 0xFF);
  if (stop_requested()) return std::string(shell::kCancelledMessage);
  return shell::SaveWholeFile(index_path, index.block, index.length);
}

}  // namespace

int32_t PieceCount(int32_t length) {
  if (length <= 0) return 0;
  return static_cast<int32_t>((static_cast<int64_t>(length) + kPieceSize - 1) >> kPieceSizeShift);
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
    tool.port.ShowMessage(kNotMovBinName, shell::MessageIcon::kWarning);
    return shell::RunOutcome::kRefused;
  }

  std::string message = SplitFiles(tool, path);

  shell::ReleaseAllWork(tool.work);
  const bool succeeded = message.empty();
  const bool stopped = message == shell::kCancelledMessage;
  if (succeeded) message = kFinished;
  tool.port.ShowMessage(message, shell::MessageIcon::kNone);
  if (stopped) return shell::RunOutcome::kCancelled;
  return succeeded ? shell::RunOutcome::kSucceeded : shell::RunOutcome::kFailed;
}

}  // namespace bankcut
