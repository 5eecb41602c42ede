#include "shell/whole_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "shell/progress.h"
#include "shell/stop_signals.h"
#include "shell/text.h"

namespace shell {
namespace {


// Splits "dir/name" into "dir/" and "name"; a bare name has an empty folder.
size_t NameStart(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return i;
  }
  return 0;
}

std::string FolderToOpen(std::string_view path) {
  size_t start = NameStart(path);
  if (start == 0) return ".";
  return std::string(path.substr(0, start));
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string AsciiLowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = AsciiLower(c);
  return lowered;
}

// The names of a folder by their ASCII-lowered form, kept while the folder is
// unchanged (same device, node and modification time), so a series of
// thousands of files is looked up without reading the folder once per file.
struct FolderNames {
  dev_t device = 0;
  ino_t node = 0;
  timespec modified{};
  // File times advance in coarse steps: a folder read within a few
  // milliseconds of its last change may have missed a change made in the same
  // step, so such a reading is used once and then read again.
  bool settled = false;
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

// The entry of folder whose name equals name but for ASCII letter case, or "".
std::string FindNameIgnoringCase(const std::string& folder, std::string_view name) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  std::lock_guard<std::mutex> hold(folder_cache_lock);
  auto cached = folder_cache.find(folder);
  if (cached == folder_cache.end() || !cached->second.settled || !SameState(cached->second, st)) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return {};
    FolderNames names;
    names.device = st.st_dev;
    names.node = st.st_ino;
    names.modified = st.st_mtim;  // taken before reading: a change meanwhile forces a new read
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    int64_t age_ns = (int64_t{now.tv_sec} - st.st_mtim.tv_sec) * 1000000000 + (now.tv_nsec - st.st_mtim.tv_nsec);
    names.settled = age_ns > kSettledAfterNs;
    while (dirent* entry = readdir(dir)) {
      std::string actual = entry->d_name;
      auto [slot, added] = names.by_lowered.try_emplace(AsciiLowered(actual), actual);
      if (!added && actual < slot->second) slot->second = actual;
    }
    closedir(dir);
    if (folder_cache.size() >= kFoldersKept && cached == folder_cache.end()) folder_cache.clear();
    cached = folder_cache.insert_or_assign(folder, std::move(names)).first;
  }
  auto match = cached->second.by_lowered.find(AsciiLowered(name));
  return match == cached->second.by_lowered.end() ? std::string() : match->second;
}

// Records a name this program has just added to folder, whose state before
// the change was `before`, so the next look-up need not read the folder again.
void NoteNewEntry(const std::string& folder, const struct stat& before, const std::string& name) {
  std::lock_guard<std::mutex> hold(folder_cache_lock);
  auto cached = folder_cache.find(folder);
  if (cached == folder_cache.end()) return;
  struct stat now;
  if (!cached->second.settled || !SameState(cached->second, before) || stat(folder.c_str(), &now) != 0) {
    folder_cache.erase(cached);
    return;
  }
  cached->second.by_lowered.try_emplace(AsciiLowered(name), name);
  cached->second.modified = now.st_mtim;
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

std::string ResolveLetterCase(std::string_view path) {
  std::string exact(path);
  if (path.empty() || Exists(exact)) return exact;
  size_t start = NameStart(path);
  std::string_view name = path.substr(start);
  if (name.empty()) return exact;
  std::string found = FindNameIgnoringCase(FolderToOpen(path), name);
  if (found.empty()) return exact;
  return std::string(path.substr(0, start)) + found;
}

namespace {

// Opens an existing regular file for reading, its name's letter case
// resolved; the loader's messages for every way this can fail.
std::string OpenForReading(std::string_view path, int& fd, int64_t& size) {
  if (path.substr(NameStart(path)).empty()) return std::string(kCannotOpenFile);
  std::string resolved = ResolveLetterCase(path);
  fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT && IsFolder(FolderToOpen(path))) return std::string(kFileNotFound);
    return std::string(kCannotOpenFile);
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return std::string(kCannotOpenFile);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  size = st.st_size;
  return {};
}

// Reads exactly length bytes at offset; false on a failure or a short file.
bool ReadExactly(int fd, int64_t offset, uint8_t* into, int64_t length) {
  int64_t arrived = 0;
  while (arrived < length) {
    ssize_t got = pread(fd, into + arrived, static_cast<size_t>(length - arrived), offset + arrived);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    arrived += got;
  }
  return true;
}

}  // namespace

std::string LoadWholeFile(WorkBlockTable& table, std::string_view path, int32_t extra,
                          uint8_t*& block, int32_t& length) {
  if (extra < 0) extra = 0;
  int fd = -1;
  int64_t size = 0;
  std::string message = OpenForReading(path, fd, size);
  if (!message.empty()) return message;
  if (size > INT32_MAX || size + static_cast<int64_t>(extra) > INT32_MAX) {
    close(fd);
    return std::string(kFileTooLarge);
  }
  length = static_cast<int32_t>(size);
  block = static_cast<uint8_t*>(AllocWork(table, length + extra));
  if (block == nullptr) {
    close(fd);
    return std::string(kNoMemory);
  }
  const bool read = ReadExactly(fd, 0, block, length);
  close(fd);
  std::memset(block + length, 0, static_cast<size_t>(extra));
  return read ? std::string() : std::string(kReadError);
}

std::string MeasureFile(std::string_view path, int32_t& length) {
  int fd = -1;
  int64_t size = 0;
  std::string message = OpenForReading(path, fd, size);
  if (!message.empty()) return message;
  close(fd);
  if (size > INT32_MAX) return std::string(kFileTooLarge);
  length = static_cast<int32_t>(size);
  return {};
}

std::string ReadFilePart(std::string_view path, int64_t offset, int32_t length, uint8_t* into) {
  if (offset < 0 || length < 0 || (length > 0 && into == nullptr)) return std::string(kReadError);
  int fd = -1;
  int64_t size = 0;
  std::string message = OpenForReading(path, fd, size);
  if (!message.empty()) return message;
  const bool read = offset + length <= size && ReadExactly(fd, offset, into, length);
  close(fd);
  return read ? std::string() : std::string(kReadError);
}

namespace {

// One file on its way: where it goes, its temporary, and what it replaces.
struct PendingSave {
  std::string folder;  // the folder as the caller named it
  struct stat folder_before {};
  bool folder_known = false;
  std::string target;  // the entry to replace or create (links followed)
  mode_t mode = 0;
  bool creates_entry = true;
  std::string temporary;
  int ticket = -1;
  std::string backup;  // a second name of the replaced file while a group is put in place
};

SaveHook save_hook = nullptr;

// Decides the target of a save and checks it can be replaced.
std::string PrepareSave(std::string_view path, PendingSave& save) {
  save.folder = FolderToOpen(path);
  save.folder_known = stat(save.folder.c_str(), &save.folder_before) == 0;
  save.target = ResolveLetterCase(path);
  save.mode = NewFileMode();
  struct stat st;
  if (lstat(save.target.c_str(), &st) != 0) return {};
  save.creates_entry = false;
  if (S_ISLNK(st.st_mode)) {  // write through a link, as an in-place write would
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(save.target, error);
    if (error) return std::string(kCannotCreateFile);
    save.target = real.string();
    if (stat(save.target.c_str(), &st) != 0) return std::string(kCannotCreateFile);
  }
  if (!S_ISREG(st.st_mode) || access(save.target.c_str(), W_OK) != 0) return std::string(kCannotCreateFile);
  save.mode = st.st_mode & 07777;
  return {};
}

void DiscardTemporary(PendingSave& save) {
  if (save.temporary.empty()) return;
  unlink(save.temporary.c_str());
  ForgetTemporaryFile(save.ticket);
  save.temporary.clear();
  save.ticket = -1;
}

// Writes all bytes to a new temporary beside the target.
std::string WriteTemporary(PendingSave& save, const void* data, int32_t length) {
  size_t start = NameStart(save.target);
  std::string temporary = save.target.substr(0, start) + "." + save.target.substr(start) + ".partXXXXXX";
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return std::string(kCannotCreateFile);
  save.temporary = temporary;
  save.ticket = NoteTemporaryFile(temporary.c_str());

  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  int64_t written = 0;
  bool failed = false;
  while (written < length) {
    ssize_t put = write(fd, bytes + written, static_cast<size_t>(length - written));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      failed = true;
      break;
    }
    written += put;
  }
  if (fchmod(fd, save.mode) != 0) failed = true;
  if (close(fd) != 0) failed = true;
  std::string message = failed ? std::string(kWriteError) : std::string();
  if (message.empty() && save_hook != nullptr) message = save_hook(save.temporary);
  if (message.empty() && StopSignalSeen() != 0) message = kCancelledMessage;  // the program is stopping
  if (!message.empty()) DiscardTemporary(save);
  return message;
}

// Renames the temporary over the target.
std::string PutInPlace(PendingSave& save) {
  if (rename(save.temporary.c_str(), save.target.c_str()) != 0) {
    DiscardTemporary(save);
    return std::string(kCannotCreateFile);
  }
  ForgetTemporaryFile(save.ticket);
  save.temporary.clear();
  save.ticket = -1;
  if (save.creates_entry && save.folder_known && FolderToOpen(save.target) == save.folder) {
    NoteNewEntry(save.folder, save.folder_before, save.target.substr(NameStart(save.target)));
  }
  return {};
}

bool ValidBytes(const void* data, int32_t length) { return length >= 0 && (length == 0 || data != nullptr); }

}  // namespace

void SetSaveHook(SaveHook hook) { save_hook = hook; }

std::string SaveWholeFile(std::string_view path, const void* data, int32_t length) {
  if (path.empty() || !ValidBytes(data, length)) return std::string(kCannotCreateFile);
  PendingSave save;
  std::string message = PrepareSave(path, save);
  if (message.empty()) message = WriteTemporary(save, data, length);
  if (message.empty()) message = PutInPlace(save);
  return message;
}

std::string SaveWholeFiles(std::span<const FileToSave> files) {
  for (const FileToSave& file : files) {
    if (file.path.empty() || !ValidBytes(file.data, file.length)) return std::string(kCannotCreateFile);
  }
  std::vector<PendingSave> saves(files.size());
  std::string message;
  for (size_t i = 0; i < files.size() && message.empty(); ++i) message = PrepareSave(files[i].path, saves[i]);
  for (size_t i = 0; i < files.size() && message.empty(); ++i) {
    message = WriteTemporary(saves[i], files[i].data, files[i].length);
  }
  if (!message.empty()) {
    for (PendingSave& save : saves) DiscardTemporary(save);
    return message;
  }

  // Every file is whole in its temporary. The replaced files keep a second
  // name until all are in place, so a failed rename can put them back; stop
  // requests wait meanwhile. (Where the file system has no second names the
  // group is put in place without that safety.)
  StopSignalsHeld held;
  if (StopSignalSeen() != 0) {
    for (PendingSave& save : saves) DiscardTemporary(save);
    return std::string(kCancelledMessage);
  }
  for (PendingSave& save : saves) {
    if (save.creates_entry) continue;
    std::string backup = save.temporary + ".old";
    if (link(save.target.c_str(), backup.c_str()) == 0) save.backup = backup;
  }
  size_t placed = 0;
  for (; placed < saves.size() && message.empty(); ++placed) message = PutInPlace(saves[placed]);
  if (!message.empty()) {
    for (size_t i = 0; i + 1 < placed; ++i) {
      PendingSave& save = saves[i];
      if (!save.backup.empty()) {
        rename(save.backup.c_str(), save.target.c_str());
        save.backup.clear();
      } else if (save.creates_entry) {
        unlink(save.target.c_str());
      }
    }
    for (PendingSave& save : saves) DiscardTemporary(save);
  }
  for (PendingSave& save : saves) {
    if (!save.backup.empty()) unlink(save.backup.c_str());
  }
  return message;
}

}  // namespace shell
