// Stop requests from outside the program: Ctrl-C, a process manager's
// termination request, a closed terminal.
//
// The first request is only recorded: a long run sees it at its next
// checkpoint (or between files) and ends the ordinary way, with
// "中止しました", removing nothing that is complete. A second request ends
// the program at once; the temporary file of a write under way is removed
// first, so no hidden partial file stays behind either way.
#pragma once

namespace shell {

// Starts recording stop requests (SIGINT, SIGTERM and SIGHUP on POSIX
// systems) and clears any recorded earlier; while the recording is already
// on, a request recorded is kept.
void InstallStopSignals();

// Gives the three requests back their default actions.
void RemoveStopSignals();

// The number of the first stop request's signal, 0 while there was none.
// Safe to call from any thread.
int StopSignalSeen();

// The exit status of a program ended by the recorded request: 128 plus the
// signal's number (130 Ctrl-C, 143 termination, 129 hang-up), or 130 when
// the request came from the user another way (a dialog's cancel).
int StopExitStatus();

// A temporary file being written: removed by the immediate end that a
// second request brings. At most kTemporaryFilesKept are noted at once (a
// path too long to note is still written; it is only not cleaned up then):
// enough for a group staged whole before it is placed, as bankcut stages
// 100 movie pieces, 100 sound pieces and the index.
inline constexpr int kTemporaryFilesKept = 256;
// Returns a ticket for ForgetTemporaryFile, or -1 when none was free.
int NoteTemporaryFile(const char* path);
void ForgetTemporaryFile(int ticket);

// A temporary folder of the run (a work folder that holds many files):
// removed with everything in it by the immediate end that a second request
// brings. One is noted at a time; noting another replaces it, a null path
// forgets it. A path too long to note is not cleaned up by the immediate end.
void NoteTemporaryFolder(const char* path);

// Holds the stop requests back while several files are put in place
// together, so they land all or none; the requests arrive when it ends.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  bool held_ = false;
  alignas(8) unsigned char saved_[128];  // the thread's previous signal mask
};

}  // namespace shell
