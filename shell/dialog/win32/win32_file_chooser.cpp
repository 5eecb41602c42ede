/*
 * Wraps the two system choosers, for a file and for a folder, and hands back the chosen path as
 * UTF-8. The settings structures hold bare pointers into strings of the calling function, so those
 * strings must stay alive and unchanged until the chooser returns.
 */
#include "shell/dialog/win32/win32_file_chooser.h"

#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>

#include <filesystem>

#include "shell/utf16.h"

namespace shell {

namespace {

// Room for a long path in the name buffer.
constexpr size_t kNameCharacters = 32768;

// Selects the start folder once the folder chooser is up.
int CALLBACK OnFolderChooserEvent(HWND window, UINT message, LPARAM, LPARAM start_folder) {
  if (message == BFFM_INITIALIZED && start_folder != 0) SendMessageW(window, BFFM_SETSELECTIONW, TRUE, start_folder);
  return 0;
}

}  // namespace

// A description "Text" with the pattern "*.txt" becomes Text, NUL, *.txt, NUL, NUL. The NULs are
// part of the string's length, so it must be passed on whole.
std::wstring FilterList(const BrowseFilter& filter) {
  std::wstring list = WideFromUtf8(filter.description);
  list.push_back(L'\0');
  list += WideFromUtf8(filter.pattern);
  list.push_back(L'\0');
  list.push_back(L'\0');
  return list;
}

OPENFILENAMEW FileDialogSettings(HWND owner, const std::wstring& filter_list, const std::wstring& default_extension,
                                 const std::wstring& folder, std::wstring& name) {
  // An all-NUL buffer means no name is suggested; resizing `name` after this would leave lpstrFile
  // dangling.
  name.assign(kNameCharacters, L'\0');
  OPENFILENAMEW settings{};
  settings.lStructSize = sizeof settings;
  settings.hwndOwner = owner;
  settings.lpstrFilter = filter_list.c_str();
  settings.nFilterIndex = 1;
  settings.lpstrFile = name.data();
  settings.nMaxFile = static_cast<DWORD>(name.size());
  settings.lpstrInitialDir = folder.c_str();
  settings.lpstrDefExt = default_extension.c_str();
  settings.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ENABLESIZING;
  return settings;
}

std::optional<std::string> ChooseFileWithDialog(HWND owner, const BrowseFilter& filter) {
  const std::wstring filter_list = FilterList(filter);
  const std::wstring extension = WideFromUtf8(filter.default_extension);
  std::error_code error;
  // With the error code the call does not throw; on failure the folder is an empty path.
  const std::wstring folder = std::filesystem::current_path(error).wstring();
  std::wstring name;
  OPENFILENAMEW settings = FileDialogSettings(owner, filter_list, extension, folder, name);
  if (!GetOpenFileNameW(&settings)) return std::nullopt;
  // Reading through c_str() stops at the first NUL; the string itself is still 32768 characters
  // long.
  return Utf8FromWide(name.c_str());
}

std::optional<std::string> ChooseFolderWithDialog(HWND owner, const std::wstring& start_folder) {
  // The chooser's new style needs COM on this thread, apartment-threaded.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  BROWSEINFOW settings{};
  settings.hwndOwner = owner;
  settings.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  settings.lpfn = OnFolderChooserEvent;
  settings.lParam = reinterpret_cast<LPARAM>(start_folder.c_str());
  std::optional<std::string> chosen;
  if (PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&settings)) {
    std::wstring path(MAX_PATH + 1, L'\0');
    if (SHGetPathFromIDListW(item, path.data())) {
      chosen = Utf8FromWide(path.c_str());
    }
    // The item list belongs to the caller and is freed whether or not it had a path.
    CoTaskMemFree(item);
  }
  // S_FALSE (COM was already up) counts as success and needs its CoUninitialize too; a failed call
  // must not get one.
  if (SUCCEEDED(com)) CoUninitialize();
  return chosen;
}

}  // namespace shell
