// The command-line front end of a run: the run's one message becomes one line
// (success on stdout, anything else on stderr), a long run shows a progress
// bar on a terminal, and Ctrl-C, a termination request or a hang-up asks the
// run to stop at its next checkpoint (a second one ends the program at once).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/message_language.h"
#include "shell/port.h"

namespace shell {

// Exit statuses of the command-line programs.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitCancelled = 130;  // Ctrl-C; 143 termination, 129 hang-up

class ConsolePort : public Port {
 public:
  // total_units: frames the run works through, for the "frames done" figure
  // of the progress bar (0 when unknown).
  explicit ConsolePort(int64_t total_units = 0);
  ~ConsolePort() override;

  // Binds the program whose cancel flag a stop request sets; starts
  // recording stop requests.
  void Attach(Tool& tool);

  void ShowMessage(std::string_view text, MessageIcon icon) override;
  void ShowMessage(std::string_view text, MessageIcon icon, const MessageDetail& detail) override;
  void OpenProgressWindow() override;
  void RefreshProgressWindow(std::string_view text, double percent) override;
  void CloseProgressWindow() override;
  void PumpPendingMessages() override;
  bool StopRequested() override;

  // Prints the run's message and gives the exit status for its outcome: a
  // success's text alone on stdout; anything else on stderr as
  // "program: FILE: text (reason)" (the parts the run did not give left out).
  // The text is in the language of the environment (LanguageFromEnvironment)
  // unless one was set.
  int Finish(RunOutcome outcome);

  void SetLanguage(MessageLanguage language) { language_ = language; }

  // Clears the progress bar's line, so a line of the program's own can be
  // printed; the next refresh draws the bar again.
  void ClearBar();

 private:

  Tool* tool_ = nullptr;
  int64_t total_units_;
  bool terminal_;
  bool bar_open_ = false;
  bool bar_drawn_ = false;
  int64_t started_ms_ = 0;
  std::string message_;
  MessageDetail detail_;
  MessageLanguage language_;
};

// Prints "<program>: <problem>" and a hint to --help on stderr; gives kExitUsage.
int UsageError(std::string_view program, std::string_view problem);

}  // namespace shell
