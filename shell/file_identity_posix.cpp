// File identities from fstat: device, inode, size, modification and status
// change times in nanoseconds.
#include <sys/stat.h>

#include "shell/file_identity.h"

namespace shell {
namespace {

int64_t Nanoseconds(const timespec& t) { return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; }

}  // namespace

bool IdentifyOpenFile(const file_system::InputFile& file, FileIdentity& identity) {
  if (file.handle < 0) return false;
  struct stat st;
  if (fstat(static_cast<int>(file.handle), &st) != 0) return false;
  identity.device = static_cast<uint64_t>(st.st_dev);
  identity.node = static_cast<uint64_t>(st.st_ino);
  identity.size = static_cast<int64_t>(st.st_size);
  identity.modified_ns = Nanoseconds(st.st_mtim);
  identity.changed_ns = Nanoseconds(st.st_ctim);
  return true;
}

}  // namespace shell
