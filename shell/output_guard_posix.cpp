/*
 * Takes a file's identity from stat, as its device and inode numbers.
 */
#include <sys/stat.h>

#include "shell/output_guard_internal.h"
#include "shell/whole_file.h"

namespace shell::output_guard {

bool Identify(const std::string& path, FileAt& file) {
  struct stat st;
  // stat, unlike lstat, reports the file behind a link.
  if (path.empty() || stat(ResolveLetterCase(path).c_str(), &st) != 0) return false;
  file = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return true;
}

}  // namespace shell::output_guard
