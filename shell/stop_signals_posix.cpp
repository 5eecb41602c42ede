#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "shell/stop_signals.h"
#include "shell/stop_signals_internal.h"

namespace shell {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kExitStatusBase = 128;

std::atomic<int> first_stop_signal{0};
bool installed = false;  // set and read on the program's main thread

static_assert(std::atomic<int>::is_always_lock_free);

// A work folder is at most this deep (folder/stage/file).
constexpr int kDeepestRemoval = 4;
constexpr int kRemovalRounds = 3;

// Removes what the folder open at fd holds, with system calls alone (no
// allocation), as a signal handler may. Entries are read anew after each
// removal round, so names the removal shifted are not missed.
void RemoveEntriesAt(int fd, int depth) {
  alignas(8) char entries[4096];
  for (;;) {
    lseek(fd, 0, SEEK_SET);
    bool removed = false;
    long got;
    while ((got = syscall(SYS_getdents64, fd, entries, sizeof entries)) > 0) {
      for (long at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
        at += entry->d_reclen;
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        if (unlinkat(fd, name, 0) == 0) {
          removed = true;
          continue;
        }
        if (depth >= kDeepestRemoval) continue;
        const int inner = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner < 0) continue;
        RemoveEntriesAt(inner, depth + 1);
        close(inner);
        if (unlinkat(fd, name, AT_REMOVEDIR) == 0) removed = true;
      }
    }
    if (!removed) return;
  }
}

void RemoveTreeNow(const char* path) {
  // Threads still at work may add a file while the folder is emptied: a
  // few rounds take those too.
  for (int round = 0; round < kRemovalRounds; ++round) {
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    RemoveEntriesAt(fd, 1);
    close(fd);
    if (rmdir(path) == 0) return;
  }
}

extern "C" void OnStopSignal(int signal_number) {
  int none = 0;
  if (first_stop_signal.compare_exchange_strong(none, signal_number)) return;
  // A second request: the program ends now, leaving no temporary behind.
  RemoveNotedTemporaries([](const char* path) { unlink(path); });
  RemoveNotedFolder(RemoveTreeNow);
  std::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void SetAction(int signal_number, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void InstallStopSignals() {
  // A request that came while the handling was already in place (a program
  // installs it first thing, its run again) is kept for the run to see.
  if (!installed) first_stop_signal.store(0);
  installed = true;
  for (int signal_number : kStopSignals) SetAction(signal_number, OnStopSignal);
  // A program may be started with the requests held back (reelmake's
  // launcher holds them while the system loads the program): one that came
  // meanwhile arrives now, recorded.
  sigset_t stops;
  sigemptyset(&stops);
  for (int signal_number : kStopSignals) sigaddset(&stops, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
}

void RemoveStopSignals() {
  installed = false;
  for (int signal_number : kStopSignals) SetAction(signal_number, SIG_DFL);
}

int StopSignalSeen() { return first_stop_signal.load(); }

int StopExitStatus() {
  const int signal_number = first_stop_signal.load();
  return kExitStatusBase + (signal_number != 0 ? signal_number : SIGINT);
}

StopSignalsHeld::StopSignalsHeld() {
  static_assert(sizeof(sigset_t) <= sizeof(saved_));
  sigset_t stops;
  sigemptyset(&stops);
  for (int signal_number : kStopSignals) sigaddset(&stops, signal_number);
  held_ = pthread_sigmask(SIG_BLOCK, &stops, reinterpret_cast<sigset_t*>(saved_)) == 0;
}

StopSignalsHeld::~StopSignalsHeld() {
  if (held_) pthread_sigmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(saved_), nullptr);
}

}  // namespace shell
