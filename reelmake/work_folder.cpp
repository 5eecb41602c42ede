// The work folder's part that is the same on every system: the destructor
// and the clean-up of folders left by runs that are gone.
#include "reelmake/work_folder.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "shell/path_text.h"

namespace reelmake {

WorkFolder::~WorkFolder() { Remove(); }

int RemoveStaleWorkFolders(const std::string& output_folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::directory_iterator entries(shell::PathFromUtf8(output_folder), error);
  if (error) return 0;
  int removed = 0;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = shell::Utf8FromPath(entry.path().filename());
    if (name.rfind(kWorkFolderPrefix, 0) != 0) continue;
    if (!entry.is_directory(error) || entry.is_symlink(error)) continue;
    const std::string folder = shell::Utf8FromPath(entry.path());
    if (!WorkFolderRunIsGone(folder)) continue;
    if (fs::remove_all(entry.path(), error) != static_cast<std::uintmax_t>(-1) && !error) ++removed;
  }
  return removed;
}

}  // namespace reelmake
