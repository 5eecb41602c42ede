// Enter and Escape as the Win32 windows take them: a plain key (no Ctrl,
// Alt or Shift held) pressed in the window or one of its controls.
#pragma once

#include <windows.h>

namespace shell {

inline bool IsPlainEnterOrEscape(const MSG& message, HWND window) {
  if (message.message != WM_KEYDOWN || (message.wParam != VK_RETURN && message.wParam != VK_ESCAPE)) return false;
  if (window == nullptr || (message.hwnd != window && !IsChild(window, message.hwnd))) return false;
  return GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_SHIFT) >= 0;
}

}  // namespace shell
