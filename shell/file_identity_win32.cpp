// File identities on Windows: volume, file index, size and the time of the
// last write (Windows keeps no separate time of attribute change).
#include <windows.h>

#include "shell/file_identity.h"

namespace shell {
namespace {

int64_t Nanoseconds(const FILETIME& t) {
  return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 100;
}

}  // namespace

bool IdentifyOpenFile(const file_system::InputFile& file, FileIdentity& identity) {
  if (file.handle == -1) return false;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(file.handle), &info)) return false;
  identity.device = info.dwVolumeSerialNumber;
  identity.node = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  identity.size = static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  identity.modified_ns = Nanoseconds(info.ftLastWriteTime);
  identity.changed_ns = identity.modified_ns;
  return true;
}

}  // namespace shell
