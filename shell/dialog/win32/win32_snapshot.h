// Pictures of the Win32 dialogs for the documentation (the screenshot script
// for Windows runs the programs under Wine). Only that script sets
// CHAIN_DIALOG_SNAPSHOT (a folder); the program then saves
//   <program>.png           the fresh main dialog,
// and, when CHAIN_DIALOG_SNAPSHOT_FIELDS gives field texts ("1000=C:\a\b.bmp;1005=9"),
// fills them in, presses the action button and saves
//   <program>_progress.png  the progress window at its first refresh,
//   <program>_running.png   the main dialog at that moment,
//   <program>_message.png   the run's message box,
// pressing "キャンセル" after the progress pictures and closing each message
// box and the dialog by itself.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/dialog/dialog_core.h"

namespace shell {

class Win32MainDialog;

struct SnapshotPlan {
  bool enabled = false;
  std::wstring folder;
  std::string name;
  std::vector<std::pair<int, std::string>> fields;
};

SnapshotPlan SnapshotPlanFromEnvironment(std::string_view program_name);

// "1000=C:\a\b.bmp;1005=9" -> {{1000, "C:\a\b.bmp"}, {1005, "9"}}; malformed parts are skipped.
std::vector<std::pair<int, std::string>> ParseSnapshotFields(std::string_view text);

// Saves what the window shows, frame and caption included, as a PNG file.
bool SaveWindowPicture(HWND window, const std::wstring& path);

// Hooks that take the pictures; `dialog` is set once the dialog exists.
FrontEndHooks SnapshotHooks(const SnapshotPlan& plan, Win32MainDialog*& dialog);

// Takes the first picture once the dialog is up and, with fields, starts the run.
void StartSnapshots(const SnapshotPlan& plan, Win32MainDialog& dialog);

}  // namespace shell
