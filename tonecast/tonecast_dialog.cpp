/*
 * Pairs the dialog's table with an action that runs the conversion on the file field's text as it
 * stands when the action is called, and gives that pair to the shared dialog runner.
 */
#include "tonecast/tonecast_dialog.h"

#include "shell/dialog/dialog_program.h"
#include "tonecast/sound_run.h"
#include "tonecast/tonecast_controls.h"

namespace tonecast {

shell::DialogProgram DialogProgram() {
  return {&kDialog, [](const shell::DialogFields& dialog, shell::Tool& tool) {
            return RunSoundConversion(dialog.FieldText(shell::kFileFieldId), tool);
          }};
}

int RunDialogProgram(int argc, char** argv) { return shell::RunDialogProgram(argc, argv, DialogProgram()); }

}  // namespace tonecast
