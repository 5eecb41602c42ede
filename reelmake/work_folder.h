// reelmake's hidden work folder: ".reelmake-XXXXXX" inside the output
// folder, where a run makes everything before it puts the result in place.
//
// A run holds a lock on the file "lock" in its folder (with its process id
// written in it, for a person looking) for as long as it lives; the system
// lets the lock go when the process ends, however it ends. Every start
// removes the work folders of runs that are gone: a folder whose lock can be
// taken, or one without a lock file that is older than a run needs to make
// its lock. A folder whose run still lives is never touched. The folder is
// also noted for the immediate end that a second stop request brings, which
// removes it with everything in it.
#pragma once

#include <string>
#include <string_view>

#include "shell/command_line_text.h"

namespace reelmake {

inline constexpr std::string_view kWorkFolderPrefix = ".reelmake-";
inline constexpr std::string_view kWorkLockName = "lock";
// A folder without a lock file younger than this may be a run that is
// making its lock right now.
inline constexpr int kLocklessFolderGraceSeconds = 60;

class WorkFolder {
 public:
  WorkFolder() = default;
  ~WorkFolder();  // removes the folder with what it holds
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  // Makes a new work folder in output_folder (which must exist): "" or the
  // message, naming the output folder and the reason.
  std::string Make(const std::string& output_folder);
  // Removes the folder and lets its lock go; nothing when none was made.
  void Remove();

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  intptr_t lock_ = -1;
};

// "FOLDER: 出力フォルダに書き込めません (reason)" in the user's language.
inline std::string CannotWriteInOutputFolder(const std::string& output_folder, const std::string& reason) {
  return shell::TextIn(shell::CommandLineLanguage(), "%s: 出力フォルダに書き込めません (%s)", {output_folder, reason});
}

// Whether the run that made the work folder at folder is gone: its lock can
// be taken, or it has no lock file and is older than kLocklessFolderGraceSeconds.
bool WorkFolderRunIsGone(const std::string& folder);

// Removes the work folders in output_folder whose runs are gone; returns how
// many were removed.
int RemoveStaleWorkFolders(const std::string& output_folder);

}  // namespace reelmake
