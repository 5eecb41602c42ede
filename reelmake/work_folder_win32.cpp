// The work folder on Windows: made under a name nobody has taken (hidden, as
// its leading dot makes it on other systems), its "lock" file held by a byte
// range lock (LockFileEx) for as long as the run's process lives; the system
// lets the lock go when the process ends, however it ends. The lock file is
// opened to be shared for reading, writing and deleting, so a person looking
// into it does not make the run look alive, and the immediate end of a second
// stop request can remove it.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "reelmake/work_folder.h"
#include "shell/path_text.h"
#include "shell/stop_signals.h"
#include "shell/utf16.h"

namespace reelmake {
namespace {

namespace fs = std::filesystem;

constexpr int kFolderNameTries = 100;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string SystemReason(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return "no such file";
    case ERROR_PATH_NOT_FOUND: return "no such folder";
    case ERROR_ACCESS_DENIED: return "permission denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "no space left on the disk";
    case ERROR_WRITE_PROTECT: return "the disk is write-protected";
    case ERROR_INVALID_NAME: return "the name is not valid";
    default: return "Windows error " + std::to_string(error);
  }
}

std::string Joined(const std::string& folder, std::string_view name) {
  return shell::Utf8FromPath(shell::PathFromUtf8(folder) / shell::PathFromUtf8(name));
}

// A name for the next try: the process, a counter and the time, so two runs
// in one output folder do not keep meeting on the same names.
std::string FolderName(int attempt) {
  static std::atomic<unsigned> counter{0};
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "%05lu%03u%02d", static_cast<unsigned long>(GetCurrentProcessId() % 100000),
                (counter.fetch_add(1) + static_cast<unsigned>(GetTickCount64())) % 1000, attempt);
  return std::string(kWorkFolderPrefix) + suffix;
}

bool TakeLock(HANDLE file) {
  OVERLAPPED at = {};
  return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

// Seconds since the entry at path was last written; -1 when it cannot be read.
int64_t AgeSeconds(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(shell::WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  FILETIME now_time;
  GetSystemTimeAsFileTime(&now_time);
  const auto ticks = [](const FILETIME& t) { return (static_cast<int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return (ticks(now_time) - ticks(data.ftLastWriteTime)) / 10000000;
}

}  // namespace

bool WorkFolderRunIsGone(const std::string& folder) {
  const std::string lock_path = Joined(folder, kWorkLockName);
  HANDLE file = CreateFileW(shell::WideFromUtf8(lock_path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // No lock file: a run that died before making it, or one making it now.
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    const int64_t age = AgeSeconds(folder);
    return age > kLocklessFolderGraceSeconds;
  }
  const bool gone = TakeLock(file);
  CloseHandle(file);  // lets the lock go again
  return gone;
}

std::string WorkFolder::Make(const std::string& output_folder) {
  Remove();
  std::string folder;
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < kFolderNameTries; ++attempt) {
    folder = Joined(output_folder, FolderName(attempt));
    if (CreateDirectoryW(shell::WideFromUtf8(folder).c_str(), nullptr)) {
      error = ERROR_SUCCESS;
      break;
    }
    error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS) break;
  }
  if (error != ERROR_SUCCESS) return CannotWriteInOutputFolder(output_folder, SystemReason(error));
  path_ = folder;
  shell::NoteTemporaryFolder(path_.c_str());
  SetFileAttributesW(shell::WideFromUtf8(path_).c_str(), FILE_ATTRIBUTE_HIDDEN);
  const std::string lock_path = Joined(path_, kWorkLockName);
  HANDLE file = CreateFileW(shell::WideFromUtf8(lock_path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE || !TakeLock(file)) {
    error = GetLastError();
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    Remove();
    return CannotWriteInOutputFolder(output_folder, SystemReason(error));
  }
  lock_ = reinterpret_cast<intptr_t>(file);
  // The process id, for a person looking; the lock itself is the range lock.
  const std::string pid = std::to_string(GetCurrentProcessId()) + "\n";
  DWORD written = 0;
  if (!WriteFile(file, pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr) || written != pid.size()) {
    error = GetLastError();
    Remove();
    return CannotWriteInOutputFolder(output_folder, SystemReason(error));
  }
  return {};
}

void WorkFolder::Remove() {
  if (path_.empty()) return;
  shell::NoteTemporaryFolder(nullptr);
  // The lock goes first: Windows removes an open file only once it is closed.
  if (lock_ != -1) CloseHandle(reinterpret_cast<HANDLE>(lock_));
  lock_ = -1;
  std::error_code ignored;
  fs::remove_all(shell::PathFromUtf8(path_), ignored);
  path_.clear();
}

}  // namespace reelmake
