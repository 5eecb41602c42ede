/*
 * Finds the running program's file, tests for a regular file and splits PATH, working in UTF-16
 * and converting the resulting text to UTF-8.
 */
#include <windows.h>

#include <cstdlib>
#include <system_error>

#include "shell/program_files.h"
#include "shell/utf16.h"

namespace shell {

std::string OwnProgramFile(const char* argv0) {
  std::wstring file(MAX_PATH, L'\0');
  for (;;) {
    // A name that was cut returns the full buffer size, so only a smaller length proves it
    // complete: a path of 300 characters fails at 260 and fits at 520.
    const DWORD length = GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
    if (length == 0) return argv0 != nullptr ? argv0 : "";
    if (length < file.size()) {
      file.resize(length);
      return Utf8FromWide(file);
    }
    file.resize(file.size() * 2);  // a long path: the name was cut
  }
}

bool IsProgramFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::vector<std::string> SearchPathFolders() {
  const wchar_t* path = _wgetenv(L"PATH");
  std::wstring_view rest = path != nullptr ? path : L"";
  std::vector<std::string> folders;
  while (!rest.empty()) {
    const size_t semicolon = rest.find(L';');
    std::wstring_view entry = rest.substr(0, semicolon);
    rest = semicolon == std::wstring_view::npos ? std::wstring_view() : rest.substr(semicolon + 1);
    // The size check keeps a lone quote from counting as both ends. A pair with nothing between
    // becomes empty and is dropped below.
    if (entry.size() >= 2 && entry.front() == L'"' && entry.back() == L'"') entry = entry.substr(1, entry.size() - 2);
    if (!entry.empty()) folders.push_back(Utf8FromWide(entry));
  }
  return folders;
}

}  // namespace shell
