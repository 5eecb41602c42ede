// The port through which a run talks to its front end (the dialog, the
// command line, or a test), and the state a program keeps for its whole life.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/message_detail.h"
#include "shell/work_memory.h"

namespace shell {

// The message of a run that did all it was asked.
inline constexpr std::string_view kFinishedMessage = "終了しました";

enum class MessageIcon { kNone, kWarning };

// How a run ended; the front end turns it into an exit status.
enum class RunOutcome {
  kIgnored,    // a run was already under way: nothing happened, no message
  kRefused,    // a check of the settings or the file name failed (warning)
  kFailed,     // loading, converting or writing failed
  kCancelled,  // the user stopped it at a checkpoint ("中止しました")
  kSucceeded,
};

class Port {
 public:
  virtual ~Port() = default;
  // The run's one message box: OK alone, the program's name as caption.
  // Returns when the user has closed it.
  virtual void ShowMessage(std::string_view text, MessageIcon icon) = 0;
  // The same message with the file it concerns and the reason in words; a
  // front end that has no place for them shows the text alone.
  virtual void ShowMessage(std::string_view text, MessageIcon icon, const MessageDetail& detail) {
    (void)detail;
    ShowMessage(text, icon);
  }
  // The progress window of a long run. Refresh and close act only while a
  // window is open; the front end may close it by itself (a cancel).
  virtual void OpenProgressWindow() {}
  virtual void RefreshProgressWindow(std::string_view text, double percent) {
    (void)text;
    (void)percent;
  }
  virtual void CloseProgressWindow() {}
  // Lets the front end handle what is waiting (clicks, key presses, signals).
  virtual void PumpPendingMessages() {}
  // Whether a stop was asked for from outside the run's checkpoints (a
  // signal on the command line). Safe to call from any thread, so work that
  // runs before the first checkpoint can stop early.
  virtual bool StopRequested() { return false; }
  // Milliseconds of wall-clock time, from any fixed start.
  virtual int64_t NowMilliseconds();
};

// Values shared between a long run and the front end's handlers.
struct ProgressState {
  int job_busy = 0;          // a run is under way
  int cancel_requested = 0;  // the user asked the run to stop
  double progress_percent = 0;
  int64_t last_checkpoint_ms = 0;
};

// One program: its name (the caption of its messages), its work memory,
// its progress values and its front end.
struct Tool {
  Tool(std::string_view name, int work_capacity, Port& front_end)
      : program_name(name), work(work_capacity), port(front_end) {}
  std::string program_name;
  WorkBlockTable work;
  ProgressState progress;
  Port& port;
};

}  // namespace shell
