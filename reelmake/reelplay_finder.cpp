#include "reelmake/reelplay_finder.h"

#include <filesystem>

#include "shell/path_text.h"
#include "shell/program_files.h"

namespace reelmake {

std::string FindReelplay(const std::string& program_path) {
  namespace fs = std::filesystem;
  const fs::path folder = shell::PathFromUtf8(program_path).parent_path();
  const fs::path file = shell::PathFromUtf8("reelplay" + std::string(shell::kProgramSuffix));
  // Beside reelmake first (an installed pair, a folder unzipped), then in the build tree.
  for (const fs::path& candidate : {folder / file, folder / ".." / "reelplay" / file}) {
    if (shell::IsProgramFile(candidate)) return shell::Utf8FromPath(candidate.lexically_normal());
  }
  for (const std::string& entry : shell::SearchPathFolders()) {
    if (shell::IsProgramFile(shell::PathFromUtf8(entry) / file)) return "reelplay";
  }
  return {};
}

}  // namespace reelmake
