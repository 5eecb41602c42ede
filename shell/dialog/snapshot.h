// Pictures of the dialogs for the documentation. Only the screenshot script
// sets CHAIN_DIALOG_SNAPSHOT (a folder); the program then saves
//   <program>.png           the fresh main dialog,
// and, when CHAIN_DIALOG_SNAPSHOT_FIELDS gives field texts ("1000=/a/b.bmp;1005=9"),
// fills them in, presses the action button and saves
//   <program>_progress.png  the progress window at its first refresh,
//   <program>_running.png   the main dialog at that moment,
//   <program>_message.png   the run's message box,
// pressing "キャンセル" after the progress pictures and closing each message
// box and the dialog by itself.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include <QString>

#include "shell/dialog/main_dialog.h"

namespace shell {

struct SnapshotPlan {
  bool enabled = false;
  QString folder;
  QString name;
  std::vector<std::pair<int, QString>> fields;
};

SnapshotPlan SnapshotPlanFromEnvironment(std::string_view program_name);

// "1000=/a/b.bmp;1005=9" -> {{1000, "/a/b.bmp"}, {1005, "9"}}; malformed parts are skipped.
std::vector<std::pair<int, QString>> ParseSnapshotFields(const QString& text);

// Hooks that take the pictures; `dialog` is set once the dialog exists.
FrontEndHooks SnapshotHooks(const SnapshotPlan& plan, MainDialog*& dialog);

// Takes the first picture once the dialog is up and, with fields, starts the run.
void StartSnapshots(const SnapshotPlan& plan, MainDialog& dialog);

}  // namespace shell
