#include "shell/whole_file.h"

#include <cstring>
#include <vector>

#include "shell/file_system.h"
#include "shell/progress.h"
#include "shell/stop_signals.h"
#include "shell/text.h"

namespace shell {
namespace file_system {

size_t NameStart(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return i;
  }
  return 0;
}

std::string FolderOf(std::string_view path) {
  size_t start = NameStart(path);
  if (start == 0) return ".";
  return std::string(path.substr(0, start));
}

}  // namespace file_system

namespace {

using file_system::PendingSave;

SaveHook save_hook = nullptr;

void DiscardTemporary(PendingSave& save) {
  if (save.temporary.empty()) return;
  file_system::RemoveFile(save.temporary);
  ForgetTemporaryFile(save.ticket);
  save.temporary.clear();
  save.ticket = -1;
}

// The temporary, written whole and checked; removed again on any failure,
// and when the program is stopping.
std::string WriteChecked(PendingSave& save, const void* data, int32_t length) {
  std::string message = file_system::WriteTemporary(save, data, length);
  if (message.empty() && save_hook != nullptr) message = save_hook(save.temporary);
  if (message.empty() && StopSignalSeen() != 0) message = kCancelledMessage;
  if (!message.empty()) DiscardTemporary(save);
  return message;
}

std::string PutInPlace(PendingSave& save) {
  if (!file_system::MoveIntoPlace(save)) {
    DiscardTemporary(save);
    return std::string(kCannotCreateFile);
  }
  ForgetTemporaryFile(save.ticket);
  save.temporary.clear();
  save.ticket = -1;
  return {};
}

bool ValidBytes(const void* data, int32_t length) { return length >= 0 && (length == 0 || data != nullptr); }

}  // namespace

std::string LoadWholeFile(WorkBlockTable& table, std::string_view path, int32_t extra,
                          uint8_t*& block, int32_t& length) {
  if (extra < 0) extra = 0;
  file_system::InputFile file;
  int64_t size = 0;
  std::string message = file_system::OpenForReading(path, file, size);
  if (!message.empty()) return message;
  if (size > INT32_MAX || size + static_cast<int64_t>(extra) > INT32_MAX) {
    file_system::Close(file);
    return std::string(kFileTooLarge);
  }
  length = static_cast<int32_t>(size);
  block = static_cast<uint8_t*>(AllocWork(table, length + extra));
  if (block == nullptr) {
    file_system::Close(file);
    return std::string(kNoMemory);
  }
  const bool read = file_system::ReadAt(file, 0, block, length);
  file_system::Close(file);
  std::memset(block + length, 0, static_cast<size_t>(extra));
  return read ? std::string() : std::string(kReadError);
}

std::string MeasureFile(std::string_view path, int32_t& length) {
  file_system::InputFile file;
  int64_t size = 0;
  std::string message = file_system::OpenForReading(path, file, size);
  if (!message.empty()) return message;
  file_system::Close(file);
  if (size > INT32_MAX) return std::string(kFileTooLarge);
  length = static_cast<int32_t>(size);
  return {};
}

std::string ReadFilePart(std::string_view path, int64_t offset, int32_t length, uint8_t* into) {
  if (offset < 0 || length < 0 || (length > 0 && into == nullptr)) return std::string(kReadError);
  file_system::InputFile file;
  int64_t size = 0;
  std::string message = file_system::OpenForReading(path, file, size);
  if (!message.empty()) return message;
  const bool read = offset + length <= size && file_system::ReadAt(file, offset, into, length);
  file_system::Close(file);
  return read ? std::string() : std::string(kReadError);
}

void SetSaveHook(SaveHook hook) { save_hook = hook; }

std::string SaveWholeFile(std::string_view path, const void* data, int32_t length) {
  if (path.empty() || !ValidBytes(data, length)) return std::string(kCannotCreateFile);
  PendingSave save;
  std::string message = file_system::PrepareSave(path, save);
  if (message.empty()) message = WriteChecked(save, data, length);
  if (message.empty()) message = PutInPlace(save);
  return message;
}

std::string SaveWholeFiles(std::span<const FileToSave> files) {
  for (const FileToSave& file : files) {
    if (file.path.empty() || !ValidBytes(file.data, file.length)) return std::string(kCannotCreateFile);
  }
  std::vector<PendingSave> saves(files.size());
  std::string message;
  for (size_t i = 0; i < files.size() && message.empty(); ++i) {
    message = file_system::PrepareSave(files[i].path, saves[i]);
  }
  for (size_t i = 0; i < files.size() && message.empty(); ++i) {
    message = WriteChecked(saves[i], files[i].data, files[i].length);
  }
  if (!message.empty()) {
    for (PendingSave& save : saves) DiscardTemporary(save);
    return message;
  }

  // Every file is whole in its temporary. The replaced files keep a second
  // name until all are in place, so a failed replacement can put them back;
  // stop requests wait meanwhile. (Where the file system has no second names
  // the group is put in place without that safety.)
  StopSignalsHeld held;
  if (StopSignalSeen() != 0) {
    for (PendingSave& save : saves) DiscardTemporary(save);
    return std::string(kCancelledMessage);
  }
  for (PendingSave& save : saves) {
    if (!save.creates_entry) file_system::KeepSecondName(save);
  }
  size_t placed = 0;
  for (; placed < saves.size() && message.empty(); ++placed) message = PutInPlace(saves[placed]);
  if (!message.empty()) {
    for (size_t i = 0; i + 1 < placed; ++i) {
      PendingSave& save = saves[i];
      if (!save.backup.empty()) {
        file_system::RestoreSecondName(save);
        save.backup.clear();
      } else if (save.creates_entry) {
        file_system::RemoveFile(save.target);
      }
    }
    for (PendingSave& save : saves) DiscardTemporary(save);
  }
  for (PendingSave& save : saves) {
    if (!save.backup.empty()) file_system::RemoveFile(save.backup);
  }
  return message;
}

}  // namespace shell
