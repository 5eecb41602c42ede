// Files on POSIX systems: names found without regard to ASCII letter case
// through a kept copy of each folder's entries, temporaries made with
// mkostemp and put in place with rename.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "shell/file_system.h"
#include "shell/stop_signals.h"
#include "shell/text.h"
#include "shell/whole_file.h"

namespace shell {
namespace file_system {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The names of a folder by their ASCII-lowered form, kept while the folder is
// unchanged (same device, node and modification time), so a series of
// thousands of files is looked up without reading the folder once per file.
struct FolderNames {
  dev_t device = 0;
  ino_t node = 0;
  timespec modified{};
  // File times advance in coarse steps: a folder read within a few
  // milliseconds of its last change may miss a change made later in the same
  // step (the time would not move). Such a reading serves until that step is
  // surely over and the folder is then read again; a settled reading serves
  // while the folder's time stays. (Used only once, a fresh folder that this
  // program fills quickly was read again for every file it added.)
  int64_t serves_until_ns = std::numeric_limits<int64_t>::max();
  std::unordered_map<std::string, std::string> by_lowered;  // several variants: the first in byte order
};

bool SameState(const FolderNames& names, const struct stat& st) {
  return names.device == st.st_dev && names.node == st.st_ino && names.modified.tv_sec == st.st_mtim.tv_sec &&
         names.modified.tv_nsec == st.st_mtim.tv_nsec;
}

std::mutex folder_cache_lock;
std::unordered_map<std::string, FolderNames> folder_cache;
constexpr size_t kFoldersKept = 8;
constexpr int64_t kSettledAfterNs = 50'000'000;
std::atomic<int64_t> folder_readings{0};

int64_t Nanoseconds(const timespec& t) { return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; }

int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

// The entry of folder whose name equals name but for ASCII letter case, or
// "". The folder's state is taken under the lock, after any change this
// program's other threads are making to it.
std::string FindNameIgnoringCase(const std::string& folder, std::string_view name) {
  std::lock_guard<std::mutex> hold(folder_cache_lock);
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  auto cached = folder_cache.find(folder);
  const int64_t now = NowNs();
  if (cached == folder_cache.end() || now >= cached->second.serves_until_ns || !SameState(cached->second, st)) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return {};
    folder_readings.fetch_add(1, std::memory_order_relaxed);
    FolderNames names;
    names.device = st.st_dev;
    names.node = st.st_ino;
    names.modified = st.st_mtim;  // taken before reading: a change meanwhile forces a new read
    const int64_t changed = Nanoseconds(st.st_mtim);
    // (A time ahead of this clock's counts as now: the reading serves 50 ms at most.)
    if (now - changed <= kSettledAfterNs) names.serves_until_ns = std::min(changed, now) + kSettledAfterNs;
    while (dirent* entry = readdir(dir)) {
      std::string actual = entry->d_name;
      auto [slot, added] = names.by_lowered.try_emplace(AsciiLowerText(actual), actual);
      if (!added && actual < slot->second) slot->second = actual;
    }
    closedir(dir);
    if (folder_cache.size() >= kFoldersKept && cached == folder_cache.end()) folder_cache.clear();
    cached = folder_cache.insert_or_assign(folder, std::move(names)).first;
  }
  auto match = cached->second.by_lowered.find(AsciiLowerText(name));
  return match == cached->second.by_lowered.end() ? std::string() : match->second;
}

// Makes a change of this program to a folder (`change`, true when done: an
// entry created, or renamed into it as added_name, "" for none to note) so
// that the folder's kept names follow it: the folder's state is taken just
// before and after, under the lock, and a reading that was current before
// stays current after. A change of another program in between leaves the
// states apart, and the folder is read again. (Without the lock, threads
// saving side by side would each find the others' changes and read the
// folder again for every file.)
template <typename Change>
bool ChangeKeptFolder(const std::string& folder, const std::string& added_name, Change change) {
  std::lock_guard<std::mutex> hold(folder_cache_lock);
  auto cached = folder_cache.find(folder);
  if (cached == folder_cache.end()) return change();
  struct stat before, after;
  const bool known = stat(folder.c_str(), &before) == 0 && SameState(cached->second, before);
  const bool done = change();
  if (!done) return false;
  if (!known || stat(folder.c_str(), &after) != 0) {
    folder_cache.erase(cached);
    return true;
  }
  if (!added_name.empty()) cached->second.by_lowered.try_emplace(AsciiLowerText(added_name), added_name);
  cached->second.modified = after.st_mtim;
  return true;
}

void Tell(std::string* reason, std::string words) {
  if (reason != nullptr) *reason = std::move(words);
}

// The system's words for an error number, starting with a small letter as
// the other reasons do ("permission denied").
std::string SystemReason(int error) {
  std::string words = std::error_code(error, std::generic_category()).message();
  if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z') words[0] = static_cast<char>(words[0] - 'A' + 'a');
  return words;
}

// Why a path that exists is not a file that can be read or replaced.
std::string NotAFileReason(const struct stat& st) {
  return S_ISDIR(st.st_mode) ? "it is a folder" : "not a regular file";
}

mode_t NewFileMode() {
  static const mode_t mode = [] {
    mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

}  // namespace

FileOutcome OpenForReading(std::string_view path, InputFile& file, int64_t& size, std::string* reason) {
  if (path.substr(NameStart(path)).empty()) {
    Tell(reason, path.empty() ? "no file name given" : "the name ends with a folder separator");
    return FileOutcome::kCannotOpen;
  }
  // The name as given first; only a name not there is looked for in another
  // letter case. Non-blocking, so a named pipe or device does not hang the
  // open (the file is refused below; reading a regular file never blocks
  // the way the flag stops, so it can stay on).
  const std::string exact(path);
  int fd = open(exact.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) {
    const std::string resolved = ResolveLetterCase(path);
    if (resolved != exact) {
      fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } else {
      errno = ENOENT;
    }
  }
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT && shell::IsFolder(FolderOf(path))) {
      Tell(reason, "no such file");
      return FileOutcome::kNotFound;
    }
    Tell(reason, error == ENOENT ? "no such folder: " + FolderOf(path) : SystemReason(error));
    return FileOutcome::kCannotOpen;
  }
  struct stat st;
  const bool measured = fstat(fd, &st) == 0;
  if (!measured || !S_ISREG(st.st_mode)) {
    Tell(reason, measured ? NotAFileReason(st) : SystemReason(errno));
    close(fd);
    return FileOutcome::kCannotOpen;
  }
  size = st.st_size;
  file.handle = fd;
  return {};
}

bool ReadAt(InputFile& file, int64_t offset, uint8_t* into, int64_t length, std::string* reason) {
  const int fd = static_cast<int>(file.handle);
  int64_t arrived = 0;
  while (arrived < length) {
    ssize_t got = pread(fd, into + arrived, static_cast<size_t>(length - arrived), offset + arrived);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      Tell(reason, got == 0 ? "the file ended before byte " + std::to_string(offset + length) : SystemReason(errno));
      return false;
    }
    arrived += got;
  }
  return true;
}

void Close(InputFile& file) {
  if (file.handle >= 0) close(static_cast<int>(file.handle));
  file.handle = -1;
}

FileOutcome PrepareSave(std::string_view path, PendingSave& save, std::string* reason) {
  // The name as given when it is there, else an entry that differs only in
  // letter case (as ResolveLetterCase finds it), else a new entry.
  save.target = std::string(path);
  save.mode = NewFileMode();
  struct stat st;
  if (lstat(save.target.c_str(), &st) != 0) {
    const std::string_view name = path.substr(NameStart(path));
    const std::string found =
        name.empty() ? std::string() : FindNameIgnoringCase(FolderOf(path), name);
    if (found.empty()) return {};
    save.target = std::string(path.substr(0, NameStart(path))) + found;
    if (lstat(save.target.c_str(), &st) != 0) return {};
  }
  save.creates_entry = false;
  if (S_ISLNK(st.st_mode)) {  // write through a link, as an in-place write would
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(save.target, error);
    if (error) {
      Tell(reason, "a link that leads nowhere (" + SystemReason(error.value()) + ")");
      return FileOutcome::kCannotCreate;
    }
    save.target = real.string();
    if (stat(save.target.c_str(), &st) != 0) {
      Tell(reason, SystemReason(errno));
      return FileOutcome::kCannotCreate;
    }
  }
  if (!S_ISREG(st.st_mode)) {
    Tell(reason, NotAFileReason(st));
    return FileOutcome::kCannotCreate;
  }
  if (access(save.target.c_str(), W_OK) != 0) {
    Tell(reason, SystemReason(errno));
    return FileOutcome::kCannotCreate;
  }
  save.mode = st.st_mode & 07777;
  return {};
}

FileOutcome WriteTemporary(PendingSave& save, const void* data, int32_t length, std::string* reason) {
  size_t start = NameStart(save.target);
  std::string temporary = save.target.substr(0, start) + "." + save.target.substr(start) + ".partXXXXXX";
  int fd = -1;
  ChangeKeptFolder(FolderOf(temporary), "", [&] {
    fd = mkostemp(temporary.data(), O_CLOEXEC);
    return fd >= 0;
  });
  if (fd < 0) {
    const int error = errno;
    const bool no_folder = error == ENOENT && !shell::IsFolder(FolderOf(save.target));
    Tell(reason, no_folder ? "no such folder: " + FolderOf(save.target) : SystemReason(error));
    return FileOutcome::kCannotCreate;
  }
  save.temporary = temporary;
  save.ticket = NoteTemporaryFile(temporary.c_str());

  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  int64_t written = 0;
  bool failed = false;
  while (written < length) {
    ssize_t put = write(fd, bytes + written, static_cast<size_t>(length - written));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      Tell(reason, put == 0 ? "nothing more could be written" : SystemReason(errno));
      failed = true;
      break;
    }
    written += put;
  }
  if (!failed && fchmod(fd, save.mode) != 0) {
    Tell(reason, SystemReason(errno));
    failed = true;
  }
  if (close(fd) != 0 && !failed) {
    Tell(reason, SystemReason(errno));
    failed = true;
  }
  return failed ? FileOutcome::kWriteError : FileOutcome::kNone;
}

bool MoveIntoPlace(PendingSave& save, std::string* reason) {
  const std::string added = save.creates_entry ? save.target.substr(NameStart(save.target)) : std::string();
  int error = 0;
  const bool moved = ChangeKeptFolder(FolderOf(save.target), added, [&] {
    if (rename(save.temporary.c_str(), save.target.c_str()) == 0) return true;
    error = errno;
    return false;
  });
  if (!moved) Tell(reason, SystemReason(error));
  return moved;
}

bool KeepSecondName(PendingSave& save) {
  std::string backup = save.temporary + ".old";
  if (link(save.target.c_str(), backup.c_str()) != 0) return false;
  save.backup = backup;
  return true;
}

void RestoreSecondName(PendingSave& save) { rename(save.backup.c_str(), save.target.c_str()); }

void RemoveFile(const std::string& path) { unlink(path.c_str()); }

int64_t FolderReadings() { return folder_readings.load(std::memory_order_relaxed); }

}  // namespace file_system

std::string ResolveLetterCase(std::string_view path) {
  std::string exact(path);
  if (path.empty() || file_system::Exists(exact)) return exact;
  size_t start = file_system::NameStart(path);
  std::string_view name = path.substr(start);
  if (name.empty()) return exact;
  std::string found = file_system::FindNameIgnoringCase(file_system::FolderOf(path), name);
  if (found.empty()) return exact;
  return std::string(path.substr(0, start)) + found;
}


bool IsFolder(std::string_view path) {
  struct stat st;
  return stat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(std::string_view path) {
  struct stat st;
  return stat(ResolveLetterCase(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace shell
