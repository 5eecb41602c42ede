/*
 * Shows a message box that is resized while it opens, and finds and closes one that is already
 * open. MessageBoxW returns only after its box has closed, so a hook on the calling thread does
 * the widening at activation. The hook procedure takes no argument of its own, so the caption
 * reaches it through a file-level pointer, which also marks that widening is still to be done.
 */
#include "shell/dialog/win32/win32_message_box.h"

#include <algorithm>

namespace shell {

namespace {

// Room kept free beside the caption: a gap on either side of the text and a
// share for title bars drawn in a different font than measured.
constexpr int kCaptionGapPixels = 8;
constexpr int kCaptionAllowancePercent = 120;
constexpr int kPercent = 100;

HHOOK g_hook = nullptr;
const std::wstring* g_caption = nullptr;

// Measures on the screen's DC with a font made for this call; the old font is selected back
// because a font still selected in a DC must not be deleted. A text 200 pixels wide gives 200 *
// 120 / 100 = 240.
int CaptionTextWidth(const std::wstring& caption) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
  HDC dc = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return size.cx * kCaptionAllowancePercent / kPercent;
}

BOOL CALLBACK CentreButton(HWND child, LPARAM) {
  wchar_t window_class[16] = {};
  GetClassNameW(child, window_class, 16);
  if (lstrcmpiW(window_class, L"Button") != 0) return TRUE;
  HWND box = GetParent(child);
  RECT button{};
  GetWindowRect(child, &button);
  // SetWindowPos places a child in its parent's client coordinates, while GetWindowRect gives
  // screen ones.
  MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&button), 2);
  RECT client{};
  GetClientRect(box, &client);
  const int width = button.right - button.left;
  // A client area of 400 and a button of 80 put its left edge at 160.
  SetWindowPos(child, nullptr, (client.right - width) / 2, button.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return TRUE;
}

void Widen(HWND box) {
  const int needed = WindowWidthForCaption(*g_caption);
  RECT rect{};
  GetWindowRect(box, &rect);
  const int width = rect.right - rect.left;
  if (width >= needed) return;
  // The box grows equally to both sides: at left 500, from 300 to 400 wide, it moves to 450. A
  // result below 0 becomes 0.
  const int x = rect.left - (needed - width) / 2;
  SetWindowPos(box, nullptr, std::max(0, x), rect.top, needed, rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // Centring comes after the resize because it reads the new client width.
  EnumChildWindows(box, CentreButton, 0);
}

// The box is widened when it is first activated, before it is painted.
LRESULT CALLBACK OnBoxEvent(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE && g_caption != nullptr) {
    Widen(reinterpret_cast<HWND>(wparam));
    // Clearing the pointer limits the widening to the first activation.
    g_caption = nullptr;
  }
  return CallNextHookEx(g_hook, code, wparam, lparam);
}

struct BoxSearch {
  HWND owner;
  HWND except;
  HWND found;
};

// A message box of the owner: a dialog-class window it owns, other than the one excepted.
BOOL CALLBACK NoteMessageBox(HWND window, LPARAM search_address) {
  auto* search = reinterpret_cast<BoxSearch*>(search_address);
  wchar_t window_class[16] = {};
  GetClassNameW(window, window_class, 16);
  if (window != search->except && GetWindow(window, GW_OWNER) == search->owner &&
      lstrcmpW(window_class, L"#32770") == 0 && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

bool CloseOpenMessageBox(HWND owner, HWND except) {
  BoxSearch search{owner, except, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), NoteMessageBox, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return false;
  // The command is posted, so true means a box was found, not that it has closed yet.
  PostMessageW(search.found, WM_COMMAND, IDOK, 0);
  return true;
}

int WindowWidthForCaption(const std::wstring& caption) {
  const int frame = 2 * (GetSystemMetrics(SM_CXFIXEDFRAME) + GetSystemMetrics(SM_CXBORDER));
  return frame + GetSystemMetrics(SM_CXSMICON) + GetSystemMetrics(SM_CXSIZE) + 2 * kCaptionGapPixels +
         CaptionTextWidth(caption);
}

int MessageBoxWithRoomForCaption(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
  g_caption = &caption;
  g_hook = SetWindowsHookExW(WH_CBT, OnBoxEvent, nullptr, GetCurrentThreadId());
  const int result = MessageBoxW(owner, text.c_str(), caption.c_str(), type);
  // Without a hook the box still appears, at the system's width.
  if (g_hook != nullptr) UnhookWindowsHookEx(g_hook);
  g_hook = nullptr;
  g_caption = nullptr;
  return result;
}

}  // namespace shell
