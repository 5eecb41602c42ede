#include "reelmake/reelmake_dialog.h"

#include <array>
#include <filesystem>
#include <memory>

#include "picbake/scene_judgement.h"
#include "reelmake/clip_time.h"
#include "reelmake/make_run.h"
#include "reelmake/reelmake_controls.h"
#include "shell/dialog/dialog_program.h"
#include "shell/text.h"

namespace reelmake {

namespace {

constexpr std::array<Fit, 3> kFits = {Fit::kContain, Fit::kCover, Fit::kStretch};
constexpr std::array<picbake::ColourMode, 4> kColourModes = {picbake::ColourMode::kPlainCounts, picbake::ColourMode::kLogCounts,
                                                            picbake::ColourMode::kRootCounts, picbake::ColourMode::kCityBlock};
constexpr std::array<int, 4> kSceneLimits = {0, 1, 2, picbake::kSceneUnlimited};

std::string Trimmed(const shell::DialogFields& dialog, int id) {
  std::string text(shell::TrimTrailingWhiteSpace(dialog.FieldText(id)));
  text.erase(0, text.find_first_not_of(" \t"));
  return text;
}

// The settings as the dialog shows them; "" or what is wrong with a field.
std::string ReadSettings(const shell::DialogFields& dialog, MakeSettings& settings) {
  settings.video = Trimmed(dialog, shell::kFileFieldId);
  if (settings.video.empty()) return "動画ファイルを指定して下さい";
  settings.output_folder = Trimmed(dialog, kOutputField);
  if (settings.output_folder.empty()) {
    const std::filesystem::path folder = std::filesystem::path(settings.video).parent_path();
    settings.output_folder = folder.empty() ? "." : folder.string();
  }
  for (size_t i = 0; i < kFits.size(); ++i) {
    if (dialog.IsChecked(kFitContain + static_cast<int>(i))) settings.fit = kFits[i];
  }
  std::string problem;
  if (const std::string size = Trimmed(dialog, kSizeField); !size.empty()) {
    problem = ReadPictureSize(size, settings.forced_width, settings.forced_height);
    settings.fit = Fit::kForced;
  }
  if (const std::string start = Trimmed(dialog, kStartField); problem.empty() && !start.empty()) {
    problem = ReadClipTime(start, settings.start);
  }
  if (const std::string length = Trimmed(dialog, kDurationField); problem.empty() && !length.empty()) {
    problem = ReadClipTime(length, settings.duration);
  }
  settings.intermediate = !dialog.IsChecked(kIntermediateOff);
  for (size_t i = 0; i < kColourModes.size(); ++i) {
    if (dialog.IsChecked(kColourModeA + static_cast<int>(i))) settings.colour_mode = kColourModes[i];
  }
  for (size_t i = 0; i < kSceneLimits.size(); ++i) {
    if (dialog.IsChecked(kSceneLimit0 + static_cast<int>(i))) settings.scene_limit = kSceneLimits[i];
  }
  const int item = dialog.SelectedItem(kOptimisationBox);
  settings.level = item >= 0 ? item + 1 : kOptimisationDefaultItem + 1;
  settings.summary_in_message = true;
  return problem;
}

}  // namespace

shell::DialogProgram DialogProgram() {
  return {&kDialog, [](const shell::DialogFields& dialog, shell::Tool& tool) {
            if (tool.progress.job_busy) return shell::RunOutcome::kIgnored;
            MakeSettings settings;
            const std::string problem = ReadSettings(dialog, settings);
            if (!problem.empty()) {
              tool.port.ShowMessage(problem, shell::MessageIcon::kWarning);
              return shell::RunOutcome::kRefused;
            }
            std::string summary;
            return RunMake(settings, tool, summary);
          }};
}

int RunDialogProgram(int argc, char** argv) { return shell::RunDialogProgram(argc, argv, DialogProgram()); }

}  // namespace reelmake
