// For tests: PATH set for one test, and a file the system would start as a
// program.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/path_text.h"

namespace reelmake::test {

// PATH for one test, put back after it.
class SearchPathForTest {
 public:
  explicit SearchPathForTest(const std::string& folders) {
    const char* before = std::getenv("PATH");
    had_ = before != nullptr;
    if (had_) before_ = before;
    Set(folders);
  }
  ~SearchPathForTest() { Set(had_ ? before_ : std::string()); }
  SearchPathForTest(const SearchPathForTest&) = delete;
  SearchPathForTest& operator=(const SearchPathForTest&) = delete;

 private:
  static void Set(const std::string& folders) {
#ifdef _WIN32
    _wputenv_s(L"PATH", shell::PathFromUtf8(folders).c_str());
#else
    setenv("PATH", folders.c_str(), 1);
#endif
  }
  bool had_ = false;
  std::string before_;
};

// A program file as the system starts it (executable where that is a permission).
inline void WriteProgram(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << "program";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

}  // namespace reelmake::test
