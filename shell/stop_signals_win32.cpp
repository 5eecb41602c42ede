// Stop requests on the Windows console: Ctrl-C and Ctrl-Break count as an
// interrupt (status 130), closing the console window, logging off and
// shutting down as a hang-up (129). The console calls the handler on a
// thread of its own. The immediate end leaves no temporaries and gives the
// console its code page back: the program's own end never comes then.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "shell/console_code_page.h"
#include "shell/stop_signals.h"
#include "shell/stop_signals_internal.h"
#include "shell/utf16.h"

namespace shell {
namespace {

constexpr int kInterrupt = 2;  // the numbers of the POSIX signals, for the exit status
constexpr int kHangUp = 1;
constexpr int kExitStatusBase = 128;
constexpr DWORD kWaitStepMs = 10;

std::atomic<int> first_stop_signal{0};
bool installed = false;  // set and read on the program's main thread
std::atomic<int> holders{0};


// The console's handler runs on a thread of its own, where the library's
// removal may be used.
void RemoveTree(const char* path) {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(WideFromUtf8(path)), ignored);
}

void RemoveTemporaries() {
  RemoveNotedTemporaries([](const char* path) { DeleteFileW(WideFromUtf8(path).c_str()); });
  RemoveNotedFolder(RemoveTree);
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
  RestoreConsoleCodePage();
  return FALSE;
}

}  // namespace

void InstallStopSignals() {
  // A request that came while the handling was already in place (a program
  // installs it first thing, its run again) is kept for the run to see.
  if (!installed) first_stop_signal.store(0);
  installed = true;
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void RemoveStopSignals() {
  installed = false;
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}

int StopSignalSeen() { return first_stop_signal.load(); }

int StopExitStatus() {
  const int signal_number = first_stop_signal.load();
  return kExitStatusBase + (signal_number != 0 ? signal_number : kInterrupt);
}

StopSignalsHeld::StopSignalsHeld() : held_(true) { holders.fetch_add(1); }

StopSignalsHeld::~StopSignalsHeld() {
  if (held_) holders.fetch_sub(1);
}

}  // namespace shell
