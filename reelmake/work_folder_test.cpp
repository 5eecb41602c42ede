#include "reelmake/work_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "shell/stop_signals.h"
#include "shell/test_folder.h"

namespace reelmake {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> WorkFoldersIn(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kWorkFolderPrefix, 0) == 0) found.push_back(name);
  }
  return found;
}

// A work folder holding files as a run's stages leave them.
void FillLikeARun(const std::string& work) {
  for (const char* stage : {"pictures", "screens", "movie"}) {
    fs::create_directory(fs::path(work) / stage);
    for (int i = 0; i < 3; ++i) {
      std::ofstream(fs::path(work) / stage / ("file" + std::to_string(i))) << std::string(1000, 'x');
    }
  }
}

void SetAge(const fs::path& path, int seconds) {
#ifdef _WIN32
  // The library sets a file's time only, not a folder's, on Windows.
  HANDLE entry = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(entry, INVALID_HANDLE_VALUE) << path;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER when;
  when.LowPart = now.dwLowDateTime;
  when.HighPart = now.dwHighDateTime;
  when.QuadPart -= static_cast<ULONGLONG>(seconds) * 10000000;
  const FILETIME then{when.LowPart, when.HighPart};
  EXPECT_TRUE(SetFileTime(entry, nullptr, nullptr, &then));
  CloseHandle(entry);
#else
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
#endif
}

TEST(WorkFolder, HoldsALockWithTheProcessAndGoesWithEverythingInIt) {
  shell::TestFolder folder;
  WorkFolder work;
  ASSERT_EQ(work.Make(folder.path().string()), "");
  EXPECT_EQ(fs::path(work.path()).parent_path(), folder.path());
  {
    std::ifstream lock(fs::path(work.path()) / std::string(kWorkLockName));
    pid_t pid = 0;
    lock >> pid;
    EXPECT_EQ(pid, getpid());
  }  // closed: Windows removes no file that is open
  FillLikeARun(work.path());
  // A live run's folder is not another run's to remove.
  EXPECT_EQ(RemoveStaleWorkFolders(folder.path().string()), 0);
  EXPECT_EQ(WorkFoldersIn(folder.path()).size(), 1u);
  work.Remove();
  EXPECT_TRUE(folder.Entries().empty());
}

TEST(WorkFolder, AFolderThatCannotBeWrittenIsNamed) {
  shell::TestFolder folder;
  WorkFolder work;
  const std::string missing = folder / "missing";
  const std::string message = work.Make(missing);
  EXPECT_EQ(message.rfind(missing + ": ", 0), 0u) << message;
#ifdef _WIN32
  EXPECT_NE(message.find("(no such folder)"), std::string::npos) << message;
#else
  EXPECT_NE(message.find("(No such file or directory)"), std::string::npos) << message;
#endif
}

// Which folders a start removes: those of runs that are gone, and no other.
TEST(RemoveStaleWorkFolders, TakesOnlyTheFoldersOfRunsThatAreGone) {
  shell::TestFolder folder;
  struct Case {
    const char* name;
    bool lock_file;
    int age_seconds;
    bool removed;
  } cases[] = {
      {".reelmake-unlocked", true, 0, true},          // a lock file nobody holds: its run is gone
      {".reelmake-lockless-old", false, 3600, true},  // a run that died before making its lock
      {".reelmake-lockless-new", false, 0, false},    // a run making its lock right now
      {"reelmake-unlocked", true, 3600, false},       // not a work folder
      {"screens", false, 3600, false},
  };
  for (const Case& c : cases) {
    const fs::path path = folder.path() / c.name;
    fs::create_directory(path);
    FillLikeARun(path.string());
    if (c.lock_file) std::ofstream(path / std::string(kWorkLockName)) << "1\n";
    SetAge(path, c.age_seconds);
  }
  EXPECT_EQ(RemoveStaleWorkFolders(folder.path().string()), 2);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(folder.path() / c.name), !c.removed) << c.name;
}

#ifdef _WIN32
// A run ended where it stands (TerminateProcess, as the task manager ends
// it) leaves its folder; the next start takes it away.
TEST(RemoveStaleWorkFolders, TakesTheFolderOfAKilledRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the only style on Windows: the test program started anew
  // The child runs this test from its start: the folder has a fixed name,
  // made anew by each.
  const fs::path place = fs::temp_directory_path() / "reelmake_killed_run_test";
  fs::remove_all(place);
  fs::create_directory(place);
  struct Folder {
    fs::path path_;
    const fs::path& path() const { return path_; }
    std::vector<std::string> Entries() const {
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(path_)) names.push_back(shell::Utf8Text(entry.path().filename()));
      return names;
    }
    ~Folder() {
      std::error_code ignored;
      fs::remove_all(path_, ignored);
    }
  } folder{place};
  const std::string output = shell::Utf8Text(folder.path());
  EXPECT_EXIT(
      {
        WorkFolder work;
        if (!work.Make(output).empty()) std::_Exit(1);
        FillLikeARun(work.path());
        TerminateProcess(GetCurrentProcess(), 9);
      },
      ::testing::ExitedWithCode(9), "");
  ASSERT_EQ(WorkFoldersIn(folder.path()).size(), 1u);
  EXPECT_EQ(RemoveStaleWorkFolders(output), 1);
  EXPECT_TRUE(folder.Entries().empty());
}
#else
// A run killed where it stands (SIGKILL cannot be caught) leaves its folder;
// the next start takes it away.
TEST(RemoveStaleWorkFolders, TakesTheFolderOfAKilledRun) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this test's folder
  shell::TestFolder folder;
  const std::string output = folder.path().string();
  EXPECT_EXIT(
      {
        WorkFolder work;
        if (!work.Make(output).empty()) std::_Exit(1);
        FillLikeARun(work.path());
        raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  ASSERT_EQ(WorkFoldersIn(folder.path()).size(), 1u);
  EXPECT_EQ(RemoveStaleWorkFolders(output), 1);
  EXPECT_TRUE(folder.Entries().empty());
}

// A second stop request ends the program at once, and its work folder goes
// with it (POSIX signals; the Windows console's requests are pressed in a
// console of their own by shell's stop_signals_win32_test).
TEST(WorkFolder, ASecondStopRequestRemovesIt) {
  GTEST_FLAG_SET(death_test_style, "fast");
  shell::TestFolder folder;
  const std::string output = folder.path().string();
  for (int signal_number : {SIGINT, SIGTERM}) {
    EXPECT_EXIT(
        {
          shell::InstallStopSignals();
          WorkFolder work;
          if (!work.Make(output).empty()) std::_Exit(1);
          FillLikeARun(work.path());
          raise(signal_number);
          raise(signal_number);
          std::_Exit(2);
        },
        ::testing::KilledBySignal(signal_number), "");
    EXPECT_TRUE(folder.Entries().empty()) << signal_number;
  }
}
#endif

}  // namespace
}  // namespace reelmake
