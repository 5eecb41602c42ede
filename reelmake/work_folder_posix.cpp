/*
 * Makes, locks and removes the work folder on POSIX systems, and tells whether another run's
 * folder is abandoned. Make records path_ before it takes the lock, so Remove can clear up after a
 * failure at any later step. The lock is an flock on a descriptor kept in lock_ until Remove
 * closes it.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "reelmake/work_folder.h"
#include "shell/stop_signals.h"

namespace reelmake {
namespace {

namespace fs = std::filesystem;

std::string SystemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string Joined(const std::string& folder, std::string_view name) {
  return (fs::path(folder) / std::string(name)).string();
}

}  // namespace

bool WorkFolderRunIsGone(const std::string& folder) {
  const std::string lock_path = Joined(folder, kWorkLockName);
  const int fd = open(lock_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    // No lock file: a run that died before making it, or one making it now.
    struct stat st;
    // Only a missing lock file leads on to the age check; any other failure to open it, such as a
    // refused permission, counts the run as alive.
    if (errno != ENOENT || lstat(folder.c_str(), &st) != 0) return false;
    return std::time(nullptr) - st.st_mtime > kLocklessFolderGraceSeconds;
  }
  // flock belongs to the opened file, not the process, so this attempt fails even against a lock
  // held by the same process.
  const bool gone = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);  // lets the lock go again
  return gone;
}

std::string WorkFolder::Make(const std::string& output_folder) {
  Remove();
  std::string pattern = Joined(output_folder, std::string(kWorkFolderPrefix) + "XXXXXX");
  // mkdtemp creates the folder and writes the chosen name over the X's in pattern.
  if (mkdtemp(pattern.data()) == nullptr) {
    return CannotWriteInOutputFolder(output_folder, SystemReason(errno));
  }
  path_ = pattern;
  shell::NoteTemporaryFolder(path_.c_str());
  const std::string lock_path = Joined(path_, kWorkLockName);
  // O_CLOEXEC keeps the descriptor out of programs the run starts; one that inherited it could
  // hold the lock after the run had ended.
  const int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close and Remove may change errno.
    const int error = errno;
    if (fd >= 0) close(fd);
    Remove();
    return CannotWriteInOutputFolder(output_folder, SystemReason(error));
  }
  lock_ = fd;
  const std::string pid = std::to_string(getpid()) + "\n";
  if (write(fd, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size())) {
    const int error = errno;
    Remove();
    return CannotWriteInOutputFolder(output_folder, SystemReason(error));
  }
  return {};
}

void WorkFolder::Remove() {
  if (path_.empty()) return;
  shell::NoteTemporaryFolder(nullptr);
  std::error_code ignored;
  fs::remove_all(fs::path(path_), ignored);
  // Closed after the deletion, which POSIX allows for an open file, so the lock is held while the
  // contents go.
  if (lock_ >= 0) close(static_cast<int>(lock_));
  lock_ = -1;
  path_.clear();
}

}  // namespace reelmake
