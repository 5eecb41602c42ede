/*
 * Asks user32 at run time for the DPI functions it may have and falls back to the older calls
 * where one is missing. Each function keeps its looked-up pointer in a static local, so the search
 * by name happens once per process. The fallbacks end in SystemDpi, which gives a positive number
 * for the others to divide by.
 */
#include "shell/dialog/win32/win32_dpi.h"

#include "shell/dialog/dialog_core.h"

namespace shell {

namespace {

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, as the system defines it.
const auto kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
// DDC_DISABLE_ALL of DIALOG_DPI_CHANGE_BEHAVIORS.
constexpr int kDialogDpiChangesOff = 1;

using SetProcessDpiAwarenessContextFunction = BOOL(WINAPI*)(HANDLE);
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using SetDialogDpiChangeBehaviorFunction = BOOL(WINAPI*)(HWND, int, int);

// A function of user32 by name, null on a Windows that does not have it.
template <typename Function>
Function User32Function(const char* name) {
  // GetModuleHandleW takes no reference, so there is nothing to free; user32 stays loaded because
  // the program links to it.
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

}  // namespace

void MakeProcessDpiAware() {
  static const auto set_context = User32Function<SetProcessDpiAwarenessContextFunction>("SetProcessDpiAwarenessContext");
  // The call also fails where version 2 is unknown or the awareness was already set, so its result
  // decides, not its presence alone.
  if (set_context != nullptr && set_context(kPerMonitorAwareV2)) return;
  SetProcessDPIAware();
}

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kLayoutDpi;
}

int WindowDpi(HWND window) {
  static const auto dpi_for_window = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  const int dpi = dpi_for_window != nullptr ? static_cast<int>(dpi_for_window(window)) : 0;
  // GetDpiForWindow gives 0 for an invalid window, which also leads to the system's scale.
  return dpi > 0 ? dpi : SystemDpi();
}

int SystemMetricAtDpi(int index, int dpi) {
  static const auto metric_for_dpi = User32Function<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
  if (metric_for_dpi != nullptr) return metric_for_dpi(index, static_cast<UINT>(dpi));
  // A metric of 16 on a 96 dpi system becomes 16 * 144 / 96 = 24 at 144.
  return MulDiv(GetSystemMetrics(index), dpi, SystemDpi());
}

RECT FrameAroundClient(const RECT& client, DWORD style, DWORD ex_style, int dpi) {
  static const auto adjust_for_dpi = User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
  RECT frame = client;
  if (adjust_for_dpi == nullptr || !adjust_for_dpi(&frame, style, FALSE, ex_style, static_cast<UINT>(dpi))) {
    // Starts again from the client rectangle, in case the failed call changed it.
    frame = client;
    AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  }
  return frame;
}

void KeepDialogManagerOffDpiChanges(HWND dialog) {
  static const auto set_behaviour = User32Function<SetDialogDpiChangeBehaviorFunction>("SetDialogDpiChangeBehavior");
  // The first value is the mask of the settings to change, the second their new state.
  if (set_behaviour != nullptr) set_behaviour(dialog, kDialogDpiChangesOff, kDialogDpiChangesOff);
}

}  // namespace shell
