#include "shell/whole_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <vector>

namespace shell {
namespace {

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

// Splits "dir/name" into "dir/" and "name"; a bare name has an empty folder.
size_t NameStart(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return i;
  }
  return 0;
}

std::string FolderToOpen(std::string_view path) {
  size_t start = NameStart(path);
  if (start == 0) return ".";
  return std::string(path.substr(0, start));
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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
  DIR* dir = opendir(FolderToOpen(path).c_str());
  if (dir == nullptr) return exact;
  std::vector<std::string> matches;
  while (dirent* entry = readdir(dir)) {
    if (EqualIgnoringAsciiCase(entry->d_name, name)) matches.emplace_back(entry->d_name);
  }
  closedir(dir);
  if (matches.empty()) return exact;
  std::sort(matches.begin(), matches.end());  // several variants: take a fixed one
  return std::string(path.substr(0, start)) + matches.front();
}

std::string LoadWholeFile(WorkBlockTable& table, std::string_view path, int32_t extra,
                          uint8_t*& block, int32_t& length) {
  if (extra < 0) extra = 0;
  if (path.substr(NameStart(path)).empty()) return std::string(kCannotOpenFile);
  std::string resolved = ResolveLetterCase(path);
  int fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT && IsFolder(FolderToOpen(path))) return std::string(kFileNotFound);
    return std::string(kCannotOpenFile);
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return std::string(kCannotOpenFile);
  }
  if (st.st_size > INT32_MAX || st.st_size + static_cast<int64_t>(extra) > INT32_MAX) {
    close(fd);
    return std::string(kFileTooLarge);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  length = static_cast<int32_t>(st.st_size);
  block = static_cast<uint8_t*>(AllocWork(table, length + extra));
  if (block == nullptr) {
    close(fd);
    return std::string(kNoMemory);
  }
  int64_t arrived = 0;
  bool failed = false;
  while (arrived < length) {
    ssize_t got = read(fd, block + arrived, static_cast<size_t>(length - arrived));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      failed = true;
      break;
    }
    arrived += got;
  }
  close(fd);
  std::memset(block + length, 0, static_cast<size_t>(extra));
  return failed ? std::string(kReadError) : std::string();
}

std::string SaveWholeFile(std::string_view path, const void* data, int32_t length) {
  if (path.empty() || length < 0 || (length > 0 && data == nullptr)) {
    return std::string(kCannotCreateFile);
  }
  std::string target = ResolveLetterCase(path);
  mode_t mode = NewFileMode();
  struct stat st;
  if (lstat(target.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {  // write through a link, as an in-place write would
      std::error_code error;
      std::filesystem::path real = std::filesystem::canonical(target, error);
      if (error) return std::string(kCannotCreateFile);
      target = real.string();
      if (stat(target.c_str(), &st) != 0) return std::string(kCannotCreateFile);
    }
    if (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0) {
      return std::string(kCannotCreateFile);
    }
    mode = st.st_mode & 07777;
  }
  size_t start = NameStart(target);
  std::string temp = target.substr(0, start) + "." + target.substr(start) + ".partXXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return std::string(kCannotCreateFile);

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
  if (fchmod(fd, mode) != 0) failed = true;
  if (close(fd) != 0) failed = true;
  if (failed) {
    unlink(temp.c_str());
    return std::string(kWriteError);
  }
  if (rename(temp.c_str(), target.c_str()) != 0) {
    unlink(temp.c_str());
    return std::string(kCannotCreateFile);
  }
  return std::string();
}

}  // namespace shell
