// Where a Win32 window stands: a top-level window on the screen, a control
// in its parent.
#pragma once

#include <windows.h>

#include "shell/dialog/dialog_core.h"

namespace shell {

// Gives the window a client area of the given size, centred on the work
// area; one larger than the work area keeps its top left corner on it, so
// its caption stays in reach. The frame is the one drawn at the window's scale.
void PlaceWindow(HWND window, int client_width, int client_height);

// Moves the window to the rectangle the system suggested for a new display
// scale (WM_DPICHANGED), its size then corrected so the client area is the
// given one: the frame's share of the rectangle need not grow as the layout does.
void MoveToSuggestedRect(HWND window, const RECT& suggested, int client_width, int client_height);

// The control's rectangle in its parent's client coordinates, in pixels.
PixelRect RectInParent(HWND control);

}  // namespace shell
