// The Win32 frame's message box of a run: the system's box, widened when its
// caption (the program's name) would not show whole in the title bar.
#pragma once

#include <windows.h>

#include <string>

namespace shell {

// MessageBoxW, except that a box narrower than its caption needs is made
// wide enough, its OK button kept in the middle.
int MessageBoxWithRoomForCaption(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);

// The outer width a window needs to show `caption` whole in its title bar:
// the caption in the title bar's font, the icon, the close box and the frame.
int WindowWidthForCaption(const std::wstring& caption);

// Closes (as its OK button would) an open message box that `owner` owns on
// this thread, other than the window `except`; false when none is open.
bool CloseOpenMessageBox(HWND owner, HWND except = nullptr);

}  // namespace shell
