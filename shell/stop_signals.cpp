// The temporary files a stop removes: a fixed table of lock-free slots, so
// a signal handler (or the console's handler thread) may read it.
#include <atomic>
#include <cstring>

#include "shell/stop_signals.h"
#include "shell/stop_signals_internal.h"

namespace shell {
namespace {

constexpr size_t kLongestNotedPath = 4096;

struct TemporaryFile {
  std::atomic<bool> in_use{false};
  std::atomic<bool> path_ready{false};
  char path[kLongestNotedPath];
};
TemporaryFile temporary_files[kTemporaryFilesKept];
static_assert(std::atomic<bool>::is_always_lock_free);

// The noted folder: written only while not ready, so a handler that sees
// it ready reads a whole path.
struct TemporaryFolder {
  std::atomic<bool> path_ready{false};
  char path[kLongestNotedPath];
};
TemporaryFolder temporary_folder;

}  // namespace

void NoteTemporaryFolder(const char* path) {
  temporary_folder.path_ready.store(false);
  if (path == nullptr || std::strlen(path) >= kLongestNotedPath) return;
  std::strcpy(temporary_folder.path, path);
  temporary_folder.path_ready.store(true);
}

void RemoveNotedFolder(void (*remove_tree)(const char* path)) {
  if (temporary_folder.path_ready.load()) remove_tree(temporary_folder.path);
}

int NoteTemporaryFile(const char* path) {
  if (path == nullptr || std::strlen(path) >= kLongestNotedPath) return -1;
  for (int ticket = 0; ticket < kTemporaryFilesKept; ++ticket) {
    TemporaryFile& file = temporary_files[ticket];
    bool expected = false;
    if (!file.in_use.compare_exchange_strong(expected, true)) continue;
    std::strcpy(file.path, path);
    file.path_ready.store(true);
    return ticket;
  }
  return -1;
}

void ForgetTemporaryFile(int ticket) {
  if (ticket < 0 || ticket >= kTemporaryFilesKept) return;
  temporary_files[ticket].path_ready.store(false);
  temporary_files[ticket].in_use.store(false);
}

void RemoveNotedTemporaries(void (*remove)(const char* path)) {
  for (TemporaryFile& file : temporary_files) {
    if (file.in_use.load() && file.path_ready.load()) remove(file.path);
  }
}

}  // namespace shell
