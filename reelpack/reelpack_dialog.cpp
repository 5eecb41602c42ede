#include "reelpack/reelpack_dialog.h"

#include <optional>
#include <string>
#include <vector>

#include "reelpack/build_run.h"
#include "reelpack/reelpack_controls.h"
#include "shell/dialog/dialog_program.h"
#include "shell/series_end.h"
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

// A file field naming a frame of a series sets the end number to the last
// frame of that series before a gap (the run reads from 0000 on).
std::vector<shell::FieldFill> EndOfSeries(std::string_view file_field) {
  const std::optional<int32_t> chosen = shell::FrameNumberInName(file_field);
  if (!chosen) return {};
  const std::string trimmed(shell::TrimTrailingWhiteSpace(file_field));
  const std::optional<shell::SeriesSpan> series =
      shell::SeriesAround([&trimmed](int32_t n) { return format::SeriesFrameName(trimmed, n); }, *chosen);
  if (!series) return {};
  return {{kEndNumberField, std::to_string(series->last)}};
}

}  // namespace

shell::DialogProgram DialogProgram() {
  return {&kDialog,
          [](const shell::DialogFields& dialog, shell::Tool& tool) {
            if (tool.progress.job_busy) return shell::RunOutcome::kIgnored;
            return RunMovieBuild(ReadSettings(dialog), tool);
          },
          {},
          EndOfSeries};
}

int RunDialogProgram(int argc, char** argv) { return shell::RunDialogProgram(argc, argv, DialogProgram()); }

}  // namespace reelpack
