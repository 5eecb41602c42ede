#include <pthread.h>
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

static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnStopSignal(int signal_number) {
  int none = 0;
  if (first_stop_signal.compare_exchange_strong(none, signal_number)) return;
  // A second request: the program ends now, leaving no temporary behind.
  RemoveNotedTemporaries([](const char* path) { unlink(path); });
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
