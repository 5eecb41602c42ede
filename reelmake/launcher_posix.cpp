// reelmake as started: it holds the stop requests back and starts the
// program proper, reelmake-run beside it, which inherits them held and lets
// them in once it records them (shell::InstallStopSignals). Before any code
// of the program proper runs, the system loads FFmpeg's libraries and what
// they need, well over a hundred of them, which takes tens of milliseconds;
// a Ctrl-C or a termination request in that time is kept pending instead of
// ending the program where it stands, and the run then ends the ordinary
// way. It uses the C library alone, linked in where the build allows, so
// that it is itself started at once.
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kProgramProper[] = "reelmake-run";

// The program proper's path, beside this one, into `path` (PATH_MAX bytes).
void ProgramProper(const char* argv0, char* path) {
  const ssize_t length = readlink("/proc/self/exe", path, PATH_MAX - 1);
  if (length > 0) {
    path[length] = '\0';
  } else {
    std::snprintf(path, PATH_MAX, "%s", argv0);
  }
  char* slash = std::strrchr(path, '/');
  char* name = slash != nullptr ? slash + 1 : path;
  std::snprintf(name, static_cast<size_t>(PATH_MAX - (name - path)), "%s", kProgramProper);
}

}  // namespace

int main(int argc, char** argv) {
  (void)argc;
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGHUP);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &stops, &before);
  static char program[PATH_MAX];
  ProgramProper(argv[0], program);
  execv(program, argv);
  const int error = errno;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  std::fprintf(stderr, "reelmake: %s: cannot start the program (%s)\n", program, std::strerror(error));
  return 1;
}
