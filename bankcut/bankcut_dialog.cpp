/*
 * Joins the dialog table to the split: the action passes the file field's text to RunSplit, which
 * shows its message through the tool.
 */
#include "bankcut/bankcut_dialog.h"

#include "bankcut/bankcut_controls.h"
#include "bankcut/split_run.h"
#include "shell/dialog/dialog_program.h"

namespace bankcut {

shell::DialogProgram DialogProgram() {
  return {&kDialog, [](const shell::DialogFields& dialog, shell::Tool& tool) {
            return RunSplit(dialog.FieldText(shell::kFileFieldId), tool);
          }};
}

int RunDialogProgram(int argc, char** argv) { return shell::RunDialogProgram(argc, argv, DialogProgram()); }

}  // namespace bankcut
