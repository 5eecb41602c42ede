// The Win32 frame's file-open dialog for the browse button.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "shell/dialog/control_table.h"

namespace shell {

// The filter list of the file-open dialog: the description, the pattern,
// each ended by a NUL, and the NUL that ends the list.
std::wstring FilterList(const BrowseFilter& filter);

// The dialog's settings: owned by `owner`, one filter entry, the default
// extension added to a name typed without one, the current folder first; a
// name that does not exist yet may be confirmed (each run checks its own
// inputs), and the current folder is left as it was.
// `name` is the buffer that receives the chosen path.
OPENFILENAMEW FileDialogSettings(HWND owner, const std::wstring& filter_list, const std::wstring& default_extension,
                                 const std::wstring& folder, std::wstring& name);

// Runs the dialog; the chosen path (UTF-8), or nothing when the user cancelled.
std::optional<std::string> ChooseFileWithDialog(HWND owner, const BrowseFilter& filter);

// The system's folder chooser owned by `owner`, file-system folders alone,
// opened at start_folder; the chosen folder (UTF-8), or nothing when the user
// cancelled.
std::optional<std::string> ChooseFolderWithDialog(HWND owner, const std::wstring& start_folder);

}  // namespace shell
