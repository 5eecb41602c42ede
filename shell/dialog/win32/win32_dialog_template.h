// The in-memory template of a fixed-size Win32 dialog without controls: the
// main dialogs and reelplay's window make their controls afterwards, in pixels.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace shell {

// Fixed-size windows: caption, system menu and close box; no minimize or maximize box.
inline constexpr DWORD kFixedDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
inline constexpr DWORD kFixedDialogExStyle = WS_EX_DLGMODALFRAME;

// The header (kFixedDialogStyle), no menu, the system's dialog class, the
// caption; as words, for CreateDialogIndirectParamW.
std::vector<WORD> EmptyDialogTemplate(const std::wstring& caption);

// The modeless dialog of that template; the procedure gets self as the
// parameter of WM_INITDIALOG.
HWND CreateEmptyDialog(const std::wstring& caption, HWND owner, DLGPROC procedure, void* self);

// The dialog procedure of a window an object keeps: WM_INITDIALOG stores
// the object (CreateEmptyDialog's self), every later message goes to its
// member handle; messages before, or after the object has let the window
// go (stored null), are left to the dialog manager.
template <typename Owner, INT_PTR (Owner::*handle)(UINT, WPARAM, LPARAM)>
INT_PTR CALLBACK ForwardingDialogProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    return FALSE;  // the focus is set when the window is shown
  }
  auto* self = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, DWLP_USER));
  return self == nullptr ? FALSE : (self->*handle)(message, wparam, lparam);
}

}  // namespace shell
