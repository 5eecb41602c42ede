#include <windows.h>

#include <set>
#include <tuple>

#include "shell/output_guard.h"
#include "shell/utf16.h"

namespace shell {
namespace {

// A file as the file system knows it: its volume and its index there.
using FileIdentity = std::tuple<DWORD, DWORD, DWORD>;

bool Identify(const std::string& path, FileIdentity& id) {
  if (path.empty()) return false;
  HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known) return false;
  id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return true;
}

}  // namespace

std::string FindOutputThatIsAnInput(std::span<const std::string> inputs, std::span<const std::string> outputs) {
  std::set<FileIdentity> input_files;
  for (const std::string& input : inputs) {
    FileIdentity id;
    if (Identify(input, id)) input_files.insert(id);
  }
  if (input_files.empty()) return {};
  for (const std::string& output : outputs) {
    FileIdentity id;
    if (Identify(output, id) && input_files.contains(id)) return output;
  }
  return {};
}

}  // namespace shell
