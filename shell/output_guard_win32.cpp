/*
 * Opens the path just long enough to read the volume serial number and file index that identify
 * the file.
 */
#include <windows.h>

#include "shell/output_guard_internal.h"
#include "shell/utf16.h"

namespace shell::output_guard {

bool Identify(const std::string& path, FileAt& file) {
  if (path.empty()) return false;
  // Access 0 is enough to query attributes, and a folder can be opened only with
  // FILE_FLAG_BACKUP_SEMANTICS.
  HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known) return false;
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
  file = {info.dwVolumeSerialNumber, (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  return true;
}

}  // namespace shell::output_guard
