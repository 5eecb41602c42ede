#include "reelpack/reelpack_dialog.h"

#include "reelpack/build_run.h"
#include "reelpack/reelpack_controls.h"
#include "shell/dialog/dialog_program.h"
#include "shell/text.h"

namespace reelpack {

namespace {

MovieSettings ReadSettings(const shell::DialogFields& dialog) {
  MovieSettings settings;
  settings.file_field = dialog.FieldText(shell::kFileFieldId);
  settings.end_number = shell::ReadNumber(dialog.FieldText(kEndNumberField));
  // Only a selected list item counts: its position from 1, or 0 with none.
  settings.optimisation_level = dialog.SelectedItem(kOptimisationBox) + 1;
  settings.window_width = shell::ReadNumber(dialog.FieldText(kWidthField));
  settings.window_height = shell::ReadNumber(dialog.FieldText(kHeightField));
  settings.front_end = shell::FrontEnd::kDialog;
  return settings;  // outputs go to the current folder
}

}  // namespace

shell::DialogProgram DialogProgram() {
  return {&kDialog, [](const shell::DialogFields& dialog, shell::Tool& tool) {
            if (tool.progress.job_busy) return shell::RunOutcome::kIgnored;
            return RunMovieBuild(ReadSettings(dialog), tool);
          }};
}

int RunDialogProgram(int argc, char** argv) { return shell::RunDialogProgram(argc, argv, DialogProgram()); }

}  // namespace reelpack
