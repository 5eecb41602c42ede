// The screenshot tools' picture of a window on Win32: what the window
// shows, frame and caption included, saved as a PNG file (GDI+).
#pragma once

#include <windows.h>

#include <string>

namespace dialog_snapshot {

bool SaveWindowPicture(HWND window, const std::wstring& path);

}  // namespace dialog_snapshot
