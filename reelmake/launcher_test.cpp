// reelmake as a user starts it: a stop request while the system is still
// loading the program (FFmpeg's libraries and theirs, tens of milliseconds)
// ends the run the ordinary way (its message and exit status), not the
// process where it stands.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reelmake/test_clips.h"
#include "shell/test_folder.h"

extern char** environ;

namespace reelmake {
namespace {

namespace fs = std::filesystem;

struct Ended {
  bool by_signal = false;
  int status = 0;
  std::string err;
};

// Starts reelmake with arguments, sends signal_number right after the start,
// and waits for it.
Ended StartAndStop(const std::vector<std::string>& arguments, int signal_number, const std::string& err_path) {
  std::vector<char*> argv;
  std::string program = REELMAKE_PROGRAM;
  argv.push_back(program.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  Ended ended;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return ended;
  }
  posix_spawn_file_actions_destroy(&actions);
  // The moment the program proper is being loaded: the process has become
  // reelmake-run, whose own code has not run yet.
  const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
  for (int wait = 0; wait < 5000; ++wait) {
    std::error_code error;
    if (fs::read_symlink(exe, error).filename() == "reelmake-run") break;
    usleep(1000);
  }
  kill(pid, signal_number);
  int status = 0;
  waitpid(pid, &status, 0);
  ended.by_signal = WIFSIGNALED(status);
  ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  std::ifstream err(err_path);
  std::getline(err, ended.err);
  return ended;
}

TEST(Launcher, AStopRequestAtTheStartEndsTheRunTheOrdinaryWay) {
  shell::TestFolder folder;
  ASSERT_EQ(samplegen::WriteVideoClip(folder / "clip.mkv", test::OrdinaryClip(32, 18, 30, 0)), "");
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      const Ended ended =
          StartAndStop({"-o", folder / "out", folder / "clip.mkv"}, signal_number, folder / "err.txt");
      EXPECT_FALSE(ended.by_signal) << signal_number;
      EXPECT_EQ(ended.status, 128 + signal_number);
      EXPECT_EQ(ended.err, "reelmake: 中止しました");
      EXPECT_FALSE(fs::exists(folder.path() / "out/movie"));
    }
  }
}

}  // namespace
}  // namespace reelmake
