// The main dialog's controls as the dialog tests read them back (the views
// of dialog_driver.h), for the tests of what only the Win32 frame has.
#pragma once

#include <vector>

#include "shell/dialog/dialog_driver.h"
#include "shell/dialog/win32/win32_main_dialog.h"

namespace shell {

// Every control in template order, measured in the dialog's font at its scale.
std::vector<ControlView> ControlViewsOf(const Win32MainDialog& dialog);

}  // namespace shell
