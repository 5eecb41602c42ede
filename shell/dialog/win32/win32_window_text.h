// The text a Win32 window or control shows, read back as UTF-16.
#pragma once

#include <windows.h>

#include <string>

namespace shell {

// The window's whole text (a control's caption or contents), empty for none.
std::wstring WindowText(HWND window);

}  // namespace shell
