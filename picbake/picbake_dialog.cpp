#include "picbake/picbake_dialog.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "picbake/bmp_frame.h"
#include "picbake/conversion_run.h"
#include "picbake/picbake_controls.h"
#include "shell/dialog/dialog_program.h"
#include "shell/series_end.h"
#include "shell/text.h"

namespace picbake {

namespace {

constexpr std::array<ColourMode, 4> kColourModes = {ColourMode::kPlainCounts, ColourMode::kLogCounts, ColourMode::kRootCounts, ColourMode::kCityBlock};
constexpr std::array<int, 4> kSceneLimits = {0, 1, 2, kSceneUnlimited};

// The radio groups as last read: a group with no button checked keeps the
// value of the previous run.
struct RadioMemory {
  ColourMode colour_mode = ColourMode::kPlainCounts;
  int scene_limit = 1;
};

ConversionSettings ReadSettings(const shell::DialogFields& dialog, RadioMemory& memory) {
  ConversionSettings settings;
  settings.source_name = dialog.FieldText(shell::kFileFieldId);
  settings.start = shell::ReadNumber(dialog.FieldText(kStartField));
  settings.end = shell::ReadNumber(dialog.FieldText(kEndField));
  settings.offset = shell::ReadNumber(dialog.FieldText(kOffsetField));
  settings.intermediate = dialog.IsChecked(kIntermediateOn);
  // Buttons are looked at in the order of their ids; the last checked one wins.
  for (size_t i = 0; i < kColourModes.size(); ++i) {
    if (dialog.IsChecked(kColourModeA + static_cast<int>(i))) memory.colour_mode = kColourModes[i];
  }
  for (size_t i = 0; i < kSceneLimits.size(); ++i) {
    if (dialog.IsChecked(kSceneLimit0 + static_cast<int>(i))) memory.scene_limit = kSceneLimits[i];
  }
  settings.colour_mode = memory.colour_mode;
  settings.scene_limit = memory.scene_limit;
  settings.front_end = shell::FrontEnd::kDialog;
  return settings;  // outputs go to the current folder
}

// A file field naming a frame of a series sets the range to that series,
// from its first frame to the last before a gap, as the run reads the frames.
std::vector<shell::FieldFill> RangeOfSeries(std::string_view file_field) {
  const std::optional<int32_t> chosen = shell::FrameNumberInName(file_field);
  if (!chosen) return {};
  ConversionSettings settings;
  settings.source_name = std::string(file_field);
  const std::string base(InputBase(settings));
  const std::optional<shell::SeriesSpan> series =
      shell::SeriesAround([&base](int32_t n) { return InputFrameName(base, n); }, *chosen);
  if (!series) return {};
  return {{kStartField, std::to_string(series->first)}, {kEndField, std::to_string(series->last)}};
}

}  // namespace

shell::DialogProgram DialogProgram() {
  auto memory = std::make_shared<RadioMemory>();
  return {&kDialog,
          [memory](const shell::DialogFields& dialog, shell::Tool& tool) {
            if (tool.progress.job_busy) return shell::RunOutcome::kIgnored;
            return RunConversion(ReadSettings(dialog, *memory), tool);
          },
          {},
          RangeOfSeries};
}

int RunDialogProgram(int argc, char** argv) { return shell::RunDialogProgram(argc, argv, DialogProgram()); }

}  // namespace picbake
