// Files on Windows: UTF-16 paths at the API, names found without regard to
// letter case by the file system itself, temporaries created beside their
// target and put in place with MoveFileExW under the replaced entry's own
// spelling of its name.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "shell/file_system.h"
#include "shell/stop_signals.h"
#include "shell/utf16.h"
#include "shell/whole_file.h"

namespace shell {
namespace file_system {
namespace {

// Bounds the naming loop in WriteTemporary. Attempts run from 0 to 99, which fit the two digits
// TemporaryName gives them.
constexpr int kTemporaryNameTries = 100;

DWORD Attributes(const std::string& path) { return GetFileAttributesW(WideFromUtf8(path).c_str()); }

// True for a missing last name alone. A missing folder on the way gives ERROR_PATH_NOT_FOUND,
// which OpenForReading words differently.
bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND; }

void Tell(std::string* reason, std::string words) {
  if (reason != nullptr) *reason = std::move(words);
}

// The reason of a failed call in words: the common ones said plainly (the
// system's own texts follow the language of the installation), the others
// by number.
std::string SystemReason(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return "no such file";
    case ERROR_PATH_NOT_FOUND: return "no such folder";
    case ERROR_ACCESS_DENIED: return "permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "the file is in use by another program";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "no space left on the disk";
    case ERROR_WRITE_PROTECT: return "the disk is write-protected";
    case ERROR_INVALID_NAME: return "the name is not valid";
    default: return "Windows error " + std::to_string(error);
  }
}

// A name for a temporary that no other save of this process takes.
std::string TemporaryName(const std::string& target, int attempt) {
  // The counter is atomic because saves on several threads share it. With process id 1234, counter
  // 7 and attempt 0, "out/a.bmp" becomes "out/.a.bmp.part01234000700". Keeping the folder part
  // matters: MoveIntoPlace renames without permission to copy, which works only within one volume.
  static std::atomic<unsigned> counter{0};
  const size_t start = NameStart(target);
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".part%05lu%04u%02d", static_cast<unsigned long>(GetCurrentProcessId() % 100000),
                counter.fetch_add(1) % 10000, attempt);
  return target.substr(0, start) + "." + target.substr(start) + suffix;
}

// An existing entry's path with its name spelt as the folder stores it, so
// a replacement keeps the entry's letter case.
std::string NameAsStored(const std::string& path) {
  // The search returns the last name alone, so the folder part stays as the caller spelt it:
  // "Out/CLIP.bmp" stored as "clip.bmp" gives "Out/clip.bmp". When the search fails the path comes
  // back unchanged.
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(WideFromUtf8(path).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return path;
  FindClose(search);
  return path.substr(0, NameStart(path)) + Utf8FromWide(found.cFileName);
}

}  // namespace

// On success the caller owns file.handle and gives it back through Close. On failure file and size
// are left untouched, and a handle opened on the way is closed here.
FileOutcome OpenForReading(std::string_view path, InputFile& file, int64_t& size, std::string* reason) {
  if (path.substr(NameStart(path)).empty()) {
    Tell(reason, path.empty() ? "no file name given" : "the name ends with a folder separator");
    return FileOutcome::kCannotOpen;
  }
  // Others may read and write the file meanwhile, but since deletion is not shared they cannot
  // delete or rename it until Close.
  HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // Saved at once, because the folder and attribute lookups below make system calls that can
    // overwrite the last error.
    const DWORD error = GetLastError();
    if (IsMissing(error) && shell::IsFolder(FolderOf(path))) {
      Tell(reason, "no such file");
      return FileOutcome::kNotFound;
    }
    // Opening a folder this way fails with a plain access error, so the attributes are asked for
    // to tell that case from a real lack of permission.
    const DWORD attributes = Attributes(std::string(path));
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    Tell(reason, folder ? std::string("it is a folder")
                        : IsMissing(error) || error == ERROR_PATH_NOT_FOUND ? "no such folder: " + FolderOf(path)
                                                                            : SystemReason(error));
    return FileOutcome::kCannotOpen;
  }
  LARGE_INTEGER length;
  // Consoles, pipes and devices such as NUL open successfully too, but they are not disk files
  // with a fixed size to read by position.
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &length)) {
    Tell(reason, "not a regular file");
    CloseHandle(handle);
    return FileOutcome::kCannotOpen;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    Tell(reason, "it is a folder");
    CloseHandle(handle);
    return FileOutcome::kCannotOpen;
  }
  size = length.QuadPart;
  file.handle = reinterpret_cast<intptr_t>(handle);
  return {};
}

// Fills the whole length or returns false; after a failure, bytes that had already arrived remain
// in the buffer. A length of zero succeeds without a read.
bool ReadAt(InputFile& file, int64_t offset, uint8_t* into, int64_t length, std::string* reason) {
  HANDLE handle = reinterpret_cast<HANDLE>(file.handle);
  int64_t arrived = 0;
  while (arrived < length) {
    // Passing the position with the read makes it independent of where an earlier one stopped. The
    // position is split into two 32-bit halves: 5,368,709,120 gives OffsetHigh 1 and Offset
    // 1,073,741,824.
    OVERLAPPED at{};
    const int64_t position = offset + arrived;
    at.Offset = static_cast<DWORD>(position & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    const int64_t left = length - arrived;
    // ReadFile counts in 32 bits, so a long request goes in pieces of at most 1 GiB; 3 GiB takes
    // at least three reads.
    const DWORD asked = left > (1 << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD got = 0;
    if (!ReadFile(handle, into + arrived, asked, &got, &at) || got == 0) {
      const DWORD error = GetLastError();
      // A read at or past the end reports ERROR_HANDLE_EOF because it carries a position. The text
      // names the end of the request: offset 100 with length 50 says byte 150.
      Tell(reason, got == 0 && (error == ERROR_HANDLE_EOF || error == ERROR_SUCCESS)
                       ? "the file ended before byte " + std::to_string(offset + length)
                       : SystemReason(error));
      return false;
    }
    arrived += got;
  }
  return true;
}

void Close(InputFile& file) {
  // The value -1 marks a closed file, so closing twice does not hand the system a stale handle.
  if (file.handle != -1) CloseHandle(reinterpret_cast<HANDLE>(file.handle));
  file.handle = -1;
}

// Checks the target before anything is written and settles its spelling for the later steps. A
// name not yet taken only needs an existing folder, and creates_entry then keeps the value it came
// with.
FileOutcome PrepareSave(std::string_view path, PendingSave& save, std::string* reason) {
  save.target = std::string(path);
  const DWORD attributes = Attributes(save.target);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const std::string folder = FolderOf(path);
    if (!shell::IsFolder(folder)) {
      Tell(reason, "no such folder: " + folder);
      return FileOutcome::kCannotCreate;
    }
    return {};
  }
  save.creates_entry = false;
  // Refused here because MoveFileExW could replace neither a folder nor a read-only file once the
  // data was written.
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
    Tell(reason, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? "it is a folder" : "the file is read-only");
    return FileOutcome::kCannotCreate;
  }
  save.target = NameAsStored(save.target);
  return {};
}

FileOutcome WriteTemporary(PendingSave& save, const void* data, int32_t length, std::string* reason) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::string temporary;
  for (int attempt = 0; attempt < kTemporaryNameTries && handle == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = TemporaryName(save.target, attempt);
    // CREATE_NEW fails rather than open an existing file, so nobody else's file is overwritten.
    // Only a taken name is worth another attempt; other errors end the loop.
    handle = CreateFileW(WideFromUtf8(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    Tell(reason, SystemReason(GetLastError()));
    return FileOutcome::kCannotCreate;
  }
  // From here save names the temporary even if writing fails. This function does not delete a
  // partial file.
  save.temporary = temporary;
  save.ticket = NoteTemporaryFile(temporary.c_str());

  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  int64_t written = 0;
  bool failed = false;
  // A length of zero skips the loop and leaves an empty file. The largest length, 2,147,483,647,
  // is asked for as 1 GiB and then the remaining 1,073,741,823 bytes.
  while (written < length) {
    DWORD put = 0;
    const int64_t left = length - written;
    const DWORD asked = left > (1 << 30) ? (1u << 30) : static_cast<DWORD>(left);
    if (!WriteFile(handle, bytes + written, asked, &put, nullptr) || put == 0) {
      Tell(reason, put == 0 ? std::string("nothing more could be written") : SystemReason(GetLastError()));
      failed = true;
      break;
    }
    written += put;
  }
  // Closing can fail as well and then counts as a write error, but it does not replace an earlier
  // reason. The handle must be gone before MoveIntoPlace, since it was opened without sharing and
  // would block the rename.
  if (!CloseHandle(handle) && !failed) {
    Tell(reason, SystemReason(GetLastError()));
    failed = true;
  }
  // The finished file is an ordinary one, not hidden like its temporary.
  SetFileAttributesW(WideFromUtf8(temporary).c_str(), FILE_ATTRIBUTE_NORMAL);
  return failed ? FileOutcome::kWriteError : FileOutcome::kNone;
}

bool MoveIntoPlace(PendingSave& save, std::string* reason) {
  const DWORD attributes = Attributes(save.target);  // a folder may have taken the name meanwhile
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    Tell(reason, "it is a folder");
    return false;
  }
  // Write-through makes the call return only after the move has reached the disk. On failure the
  // temporary stays where it is.
  if (MoveFileExW(WideFromUtf8(save.temporary).c_str(), WideFromUtf8(save.target).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
    return true;
  }
  Tell(reason, SystemReason(GetLastError()));
  return false;
}

// A hard link gives the old contents a second name without copying them, so they outlive the
// replacement of the target. It must therefore be made before MoveIntoPlace. The result is false,
// with backup unchanged, where the file system has no hard links or the target does not exist.
bool KeepSecondName(PendingSave& save) {
  std::string backup = save.temporary + ".old";
  if (!CreateHardLinkW(WideFromUtf8(backup).c_str(), WideFromUtf8(save.target).c_str(), nullptr)) return false;
  save.backup = backup;
  return true;
}

// Needs a backup made by KeepSecondName. Moving it over the target brings the old contents back
// and uses up the second name; a failure is not reported.
void RestoreSecondName(PendingSave& save) {
  MoveFileExW(WideFromUtf8(save.backup).c_str(), WideFromUtf8(save.target).c_str(),
              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

void RemoveFile(const std::string& path) { DeleteFileW(WideFromUtf8(path).c_str()); }

int64_t FolderReadings() { return 0; }

}  // namespace file_system

// The file system matches names without regard to letter case by itself.
std::string ResolveLetterCase(std::string_view path) { return std::string(path); }

bool IsFolder(std::string_view path) {
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first
  // test a missing path would pass for a folder.
  const DWORD attributes = file_system::Attributes(std::string(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(std::string_view path) {
  const DWORD attributes = file_system::Attributes(std::string(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace shell
