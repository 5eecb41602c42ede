/*
 * Carries a run's messages and progress to the terminal. A message is only stored while the run
 * works, and Finish prints it once the outcome is known, since the outcome picks the stream and
 * the exit status. Attach must come before the run for stop signals to reach the tool's cancel
 * flag, which happens each time the run pumps messages.
 */
#include "shell/console_port.h"

#include <cstdio>

#include "shell/program_main.h"
#include "shell/progress.h"
#include "shell/stop_signals.h"

namespace shell {
namespace {

// Whole seconds, cut rather than rounded, as minutes and two-digit seconds: 125900 ms gives 125 s,
// so "2:05". Minutes are not carried into hours, so an hour reads "60:00".
std::string Clock(int64_t ms) {
  int64_t seconds = ms / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace

ConsolePort::ConsolePort(int64_t total_units)
    : total_units_(total_units), terminal_(StandardErrorIsTerminal()), language_(LanguageFromEnvironment()) {}

// Attach is what installs the signal handling, so a port that was never attached has nothing to
// remove.
ConsolePort::~ConsolePort() {
  if (tool_ != nullptr) RemoveStopSignals();
}

void ConsolePort::Attach(Tool& tool) {
  tool_ = &tool;
  InstallStopSignals();
}

void ConsolePort::ShowMessage(std::string_view text, MessageIcon icon) { ShowMessage(text, icon, MessageDetail{}); }

void ConsolePort::ShowMessage(std::string_view text, MessageIcon, const MessageDetail& detail) {
  // The bar is erased before the text is kept. A later message replaces an earlier one, so Finish
  // prints the last.
  ClearBar();
  message_ = std::string(text);
  detail_ = detail;
}

void ConsolePort::OpenProgressWindow() {
  bar_open_ = true;
  started_ms_ = NowMilliseconds();
}

void ConsolePort::RefreshProgressWindow(std::string_view text, double percent) {
  if (!bar_open_ || !terminal_) return;
  constexpr int kWidth = 30;
  // At 50 percent 15 of the 30 cells are filled. The clamp matters because a negative count cast
  // to size_t would ask for an enormous string.
  int filled = static_cast<int>(percent / 100.0 * kWidth);
  if (filled < 0) filled = 0;
  if (filled > kWidth) filled = kWidth;
  std::string bar = "[";
  bar.append(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(kWidth - filled), '.');
  bar += "] ";
  bar += InLanguage(text, language_);
  if (total_units_ > 0) {
    auto done = static_cast<int64_t>(percent / 100.0 * static_cast<double>(total_units_));
    bar += "  ";
    bar += std::to_string(done);
    bar += "/";
    bar += std::to_string(total_units_);
  }
  int64_t elapsed = NowMilliseconds() - started_ms_;
  bar += "  ";
  bar += Clock(elapsed);
  if (percent > 0) {
    // Time left assumes the pace so far holds: 30 s spent at 25 percent gives 30 * 75 / 25 = 90 s,
    // shown as "1:30". The test above keeps the division away from zero.
    const std::string left = "残り " + Clock(static_cast<int64_t>(elapsed * (100.0 - percent) / percent));
    bar += " (" + InLanguage(left, language_) + ")";
  }
  // Return to the line's start and erase to its end, so a shorter text leaves no remains of a
  // longer one.
  std::fprintf(stderr, "\r\033[K%s", bar.c_str());
  std::fflush(stderr);
  bar_drawn_ = true;
}

void ConsolePort::CloseProgressWindow() {
  ClearBar();
  bar_open_ = false;
}

void ConsolePort::PumpPendingMessages() {
  if (StopSignalSeen() != 0 && tool_ != nullptr) tool_->progress.cancel_requested = 1;
}

bool ConsolePort::StopRequested() { return tool_ != nullptr && StopSignalSeen() != 0; }

void ConsolePort::ClearBar() {
  if (bar_drawn_) {
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    bar_drawn_ = false;
  }
}

int ConsolePort::Finish(RunOutcome outcome) {
  ClearBar();
  message_ = InLanguage(message_, language_);
  if (outcome == RunOutcome::kSucceeded) {
    std::printf("%s\n", message_.c_str());
    std::fflush(stdout);
    return kExitSuccess;
  }
  if (!message_.empty()) {
    const std::string program = tool_ != nullptr ? tool_->program_name : std::string();
    const std::string line = program.empty() ? message_ : ConsoleMessageLine(program, message_, detail_);
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  return outcome == RunOutcome::kCancelled ? StopExitStatus() : kExitFailure;
}

int UsageError(std::string_view program, std::string_view problem) {
  // A string_view need not end in a null character, so each is printed with an explicit length.
  std::fprintf(stderr, "%.*s: %.*s\nTry '%.*s --help' for more information.\n", static_cast<int>(program.size()),
               program.data(), static_cast<int>(problem.size()), problem.data(), static_cast<int>(program.size()),
               program.data());
  return kExitUsage;
}

}  // namespace shell
