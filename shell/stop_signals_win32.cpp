// Stop requests on the Windows console: Ctrl-C and Ctrl-Break count as an
// interrupt (status 130), closing the console window, logging off and
// shutting down as a hang-up (129). The console calls the handler on a
// thread of its own.
#include <windows.h>

#include <atomic>
#include <cstring>

#include "shell/stop_signals.h"
#include "shell/utf16.h"

namespace shell {
namespace {

constexpr int kInterrupt = 2;  // the numbers of the POSIX signals, for the exit status
constexpr int kHangUp = 1;
constexpr int kExitStatusBase = 128;
constexpr size_t kLongestNotedPath = 4096;
constexpr DWORD kWaitStepMs = 10;

std::atomic<int> first_stop_signal{0};
std::atomic<int> holders{0};

struct TemporaryFile {
  std::atomic<bool> in_use{false};
  std::atomic<bool> path_ready{false};
  char path[kLongestNotedPath];
};
TemporaryFile temporary_files[kTemporaryFilesKept];

void RemoveTemporaries() {
  for (TemporaryFile& file : temporary_files) {
    if (file.in_use.load() && file.path_ready.load()) DeleteFileW(WideFromUtf8(file.path).c_str());
  }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  int none = 0;
  const bool first = first_stop_signal.compare_exchange_strong(none, interrupt ? kInterrupt : kHangUp);
  // The first interrupt is only recorded; a second one, or the console going
  // away (the system ends the program soon after this returns), ends the
  // program now, once files being put in place together are in place.
  if (first && interrupt) return TRUE;
  while (holders.load() > 0) Sleep(kWaitStepMs);
  RemoveTemporaries();
  return FALSE;
}

}  // namespace

void InstallStopSignals() {
  first_stop_signal.store(0);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void RemoveStopSignals() { SetConsoleCtrlHandler(OnConsoleEvent, FALSE); }

int StopSignalSeen() { return first_stop_signal.load(); }

int StopExitStatus() {
  const int signal_number = first_stop_signal.load();
  return kExitStatusBase + (signal_number != 0 ? signal_number : kInterrupt);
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

StopSignalsHeld::StopSignalsHeld() : held_(true) { holders.fetch_add(1); }

StopSignalsHeld::~StopSignalsHeld() {
  if (held_) holders.fetch_sub(1);
}

}  // namespace shell
