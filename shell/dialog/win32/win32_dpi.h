// The display scale of a Win32 window. The programs are per-monitor aware
// (their manifest): a window lays itself out for the dots per inch of the
// monitor it stands on, and again when it is moved to a monitor of another
// scale (WM_DPICHANGED). The functions that know a window's or a monitor's
// scale came with later versions of Windows: each is looked up in user32 at
// run time, and on a Windows without it the system's scale stands in, so the
// programs still start there.
#pragma once

#include <windows.h>

namespace shell {

// Makes the process per-monitor aware (version 2) where the system can, else
// aware of the system's scale; the programs' manifest already asks for this,
// so it matters for the test and picture programs, which have none.
void MakeProcessDpiAware();

// The dots per inch of the screen as the system reports them to the process.
int SystemDpi();

// The dots per inch the window is drawn at: those of its monitor, or the
// system's where the system cannot tell.
int WindowDpi(HWND window);

// A system metric (SM_CXEDGE, SM_CXMENUCHECK...) at that scale.
int SystemMetricAtDpi(int index, int dpi);

// The window rectangle around a client rectangle, with the frame drawn at that scale.
RECT FrameAroundClient(const RECT& client, DWORD style, DWORD ex_style, int dpi);

// Tells the dialog manager to leave the dialog's layout to its owner when
// the scale changes (Windows 10 1703 and later would scale it by itself).
void KeepDialogManagerOffDpiChanges(HWND dialog);

}  // namespace shell
