// The programs' icons for the Win32 frame, drawn in code at the large and
// the small size.
#pragma once

#include <windows.h>

#include "shell/dialog/control_table.h"
#include "shell/dialog/icon_pixels.h"

namespace shell {

inline constexpr int kLargeIconSize = 32;
inline constexpr int kSmallIconSize = 16;

HICON CreateProgramIcon(IconKind kind, int size);

// Gives the window the program's icons drawn for `dpi` dots per inch (the
// sizes above at 96), in place of `large` and `small`, which are destroyed.
void SetWindowIcons(HWND window, IconKind kind, int dpi, HICON& large, HICON& small);

}  // namespace shell
