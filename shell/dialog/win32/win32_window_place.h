// Where a Win32 window stands: a top-level window on the screen, a control
// in its parent.
#pragma once

#include <windows.h>

#include "shell/dialog/dialog_core.h"

namespace shell {

// Gives the window a client area of the given size, centred on the work
// area; one larger than the work area keeps its top left corner on it, so
// its caption stays in reach.
void PlaceWindow(HWND window, int client_width, int client_height);

// The control's rectangle in its parent's client coordinates, in pixels.
PixelRect RectInParent(HWND control);

}  // namespace shell
