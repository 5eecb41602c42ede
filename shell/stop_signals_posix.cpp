#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "shell/stop_signals.h"

namespace shell {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kExitStatusBase = 128;
constexpr size_t kLongestNotedPath = 4096;

std::atomic<int> first_stop_signal{0};

// Lock-free flags only: the handler reads them.
struct TemporaryFile {
  std::atomic<bool> in_use{false};
  std::atomic<bool> path_ready{false};
  char path[kLongestNotedPath];
};
TemporaryFile temporary_files[kTemporaryFilesKept];
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

extern "C" void OnStopSignal(int signal_number) {
  int none = 0;
  if (first_stop_signal.compare_exchange_strong(none, signal_number)) return;
  // A second request: the program ends now, leaving no temporary behind.
  for (TemporaryFile& file : temporary_files) {
    if (file.in_use.load() && file.path_ready.load()) unlink(file.path);
  }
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
  first_stop_signal.store(0);
  for (int signal_number : kStopSignals) SetAction(signal_number, OnStopSignal);
}

void RemoveStopSignals() {
  for (int signal_number : kStopSignals) SetAction(signal_number, SIG_DFL);
}

int StopSignalSeen() { return first_stop_signal.load(); }

int StopExitStatus() {
  const int signal_number = first_stop_signal.load();
  return kExitStatusBase + (signal_number != 0 ? signal_number : SIGINT);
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
