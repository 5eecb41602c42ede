// What the screenshot tool is asked for: the program whose dialog it
// pictures, the folder the pictures go to, the field texts of a run
// ("1000=clip0000.bmp 1005=89": fill them in, press the action button and
// picture the run too), and whether the run is let finish instead of being
// cancelled ("--finish": the message pictured is then the run's result).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/dialog/dialog_core.h"

namespace dialog_snapshot {

struct SnapshotPlan {
  std::string program;
  std::string folder;
  std::vector<std::pair<int, std::string>> fields;
  bool finish = false;
};

inline constexpr std::string_view kUsage =
    "usage: dialog_snapshot PROGRAM FOLDER [--finish] [ID=TEXT]...\n"
    "Saves pictures of PROGRAM's dialog (picbake, reelpack, tonecast, bankcut, and reelmake where\n"
    "it is built) in FOLDER:\n"
    "  PROGRAM.png           the fresh dialog;\n"
    "with ID=TEXT, the control ID's text is set, the action button pressed, and\n"
    "  PROGRAM_progress.png  the progress window at its first refresh,\n"
    "  PROGRAM_running.png   the dialog at that moment (then \"キャンセル\" is pressed,\n"
    "                        unless --finish lets the run end),\n"
    "  PROGRAM_message.png   the run's message box.\n";

// "1000=C:\a=b.bmp" -> {1000, "C:\a=b.bmp"}; nothing for a malformed assignment.
std::optional<std::pair<int, std::string>> ParseFieldAssignment(std::string_view text);

// The plan of a command line (arguments after the tool's name), or the
// reason it cannot be followed.
struct PlanOrError {
  std::optional<SnapshotPlan> plan;
  std::string error;
};
PlanOrError PlanFromArguments(const std::vector<std::string>& arguments);

// The dialog of a program by name; nothing for a name it does not know.
std::optional<shell::DialogProgram> DialogProgramNamed(std::string_view name);

// Where a picture goes: FOLDER/PROGRAM + suffix + ".png", with the platform's separator.
std::string PicturePath(const SnapshotPlan& plan, std::string_view suffix);

}  // namespace dialog_snapshot
