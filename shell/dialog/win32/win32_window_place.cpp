/*
 * Sizes top-level windows by the client area they must show, and finds a control's place in its
 * parent. PlaceWindow and MoveToSuggestedRect both set an outer rectangle first, then have
 * CorrectClientSize measure the client area the window really got and make up the difference.
 * Neither changes the stacking order or activates the window.
 */
#include "shell/dialog/win32/win32_window_place.h"

#include <algorithm>

#include "shell/dialog/win32/win32_dpi.h"

namespace shell {

namespace {

constexpr UINT kPlaceFlags = SWP_NOZORDER | SWP_NOACTIVATE;

// Grows or shrinks the window, its top left corner kept, until its client area has the given size.
void CorrectClientSize(HWND window, int client_width, int client_height) {
  RECT client{};
  RECT outside{};
  GetClientRect(window, &client);
  GetWindowRect(window, &outside);
  // A client rectangle starts at 0,0, so right and bottom are its size: 790 wide where 800 is
  // wanted gives wider = 10; a negative difference shrinks the window.
  const int wider = client_width - client.right;
  const int taller = client_height - client.bottom;
  if (wider == 0 && taller == 0) return;
  SetWindowPos(window, nullptr, 0, 0, outside.right - outside.left + wider, outside.bottom - outside.top + taller,
               kPlaceFlags | SWP_NOMOVE);
}

}  // namespace

void PlaceWindow(HWND window, int client_width, int client_height) {
  const RECT frame = FrameAroundClient({0, 0, client_width, client_height},
                                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
                                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), WindowDpi(window));
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  // A work area 1920 wide and a window 800 wide leave (1920 - 800) / 2 = 560 on the left.
  const int x = work.left + std::max(0, (static_cast<int>(work.right - work.left) - width) / 2);
  const int y = work.top + std::max(0, (static_cast<int>(work.bottom - work.top) - height) / 2);
  SetWindowPos(window, nullptr, x, y, width, height, kPlaceFlags);
  CorrectClientSize(window, client_width, client_height);
}

void MoveToSuggestedRect(HWND window, const RECT& suggested, int client_width, int client_height) {
  SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, kPlaceFlags);
  CorrectClientSize(window, client_width, client_height);
}

PixelRect RectInParent(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace shell
