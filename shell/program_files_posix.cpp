/*
 * Answers from /proc/self/exe, the file's permissions and the PATH variable.
 */
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "shell/program_files.h"

namespace shell {

std::string OwnProgramFile(const char* argv0) {
  std::error_code error;
  // With the error code, a system without this link causes no exception, and argv0 is used
  // instead.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(argv0 != nullptr ? argv0 : "") : self.native();
}

bool IsProgramFile(const std::filesystem::path& path) {
  std::error_code error;
  // Folders can carry execute permission too, so the permission alone would not do.
  return std::filesystem::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> SearchPathFolders() {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "";
  std::vector<std::string> folders;
  // Each round cuts off one entry: "/a::/b" gives "/a", an empty entry that is dropped, then "/b",
  // which has no colon and ends the loop.
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (!entry.empty()) folders.emplace_back(entry);
  }
  return folders;
}

}  // namespace shell
