/*
 * Turns the state of the dialog's controls into MakeSettings and passes them to RunMake when the
 * action button is pressed. The readers share one convention: an empty string means the field was
 * read, any other text is the message for the user. ReadDialogSettings keeps the first such text,
 * and DialogProgram shows it as a warning instead of starting the run. NamedByFields travels with
 * the dialog's program half, so that texts written for the command line come out with the dialog's
 * own labels.
 */
#include "reelmake/reelmake_dialog.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <memory>
#include <utility>

#include "picbake/scene_judgement.h"
#include "reelmake/clip_reader.h"
#include "reelmake/clip_time.h"
#include "reelmake/make_run.h"
#include "reelmake/reelmake_controls.h"
#include "reelmake/reelplay_finder.h"
#include "reelmake/sound_level.h"
#include "shell/dialog/dialog_program.h"
#include "shell/message_language.h"
#include "shell/path_text.h"
#include "shell/program_files.h"
#include "shell/text.h"

namespace reelmake {

namespace {

// The index is a button's distance from kFitContain, so this order has to follow the control ids:
// the button kFitContain + 1 gives kCover. The two tables below depend on their first ids in the
// same way.
constexpr std::array<Fit, 3> kFits = {Fit::kContain, Fit::kCover, Fit::kStretch};
constexpr std::array<picbake::ColourMode, 4> kColourModes = {picbake::ColourMode::kPlainCounts, picbake::ColourMode::kLogCounts,
                                                            picbake::ColourMode::kRootCounts, picbake::ColourMode::kCityBlock};
constexpr std::array<int, 4> kSceneLimits = {0, 1, 2, picbake::kSceneUnlimited};
// The texts below give these bounds.
static_assert(kMostSoundTrack == 99 && kMostGainDb == 60.0);

constexpr std::string_view kBadRate = "毎秒コマ数には 1～30 の整数か 指定なし を指定して下さい";
constexpr std::string_view kBadAudioTrack = "音声トラックには 1～99 の番号を指定して下さい（空欄：動画の既定のトラック）";
constexpr std::string_view kBadVolume = "音量には ピーク、そのまま、または -60～+60 の dB の数（例 -6、+3）を指定して下さい";

// What the command line's options are called in this dialog: the label of
// the field, button or group that holds the setting, and the item of a list
// or group that an option's value names. An option with a value comes before
// the option alone.
struct FieldOfOption {
  std::string_view option;
  std::string_view field;
  std::string_view item = {};
};
// Rows are applied from top to bottom. Were "--rate" ahead of "--rate off", the option alone would
// be replaced first and a bare "off" would stay in the text. The "--fit" values name their button
// directly, while "--rate off" gives the field and then its item.
constexpr FieldOfOption kFieldsOfOptions[] = {
    {"--fit contain", "縦横比を保つ"},
    {"--fit cover", "画面を埋める"},
    {"--fit stretch", "引き伸ばす"},
    {"--fit", "画像の大きさ"},
    {"--size", "大きさ指定"},
    {"--start", "開始時刻"},
    {"--duration", "長さ"},
    {"--output-dir", "出力フォルダ"},
    {"--rate off", "毎秒コマ数", "指定なし"},
    {"--rate", "毎秒コマ数"},
    {"--place centre", "画の位置", "中央"},
    {"--place right", "画の位置", "右端"},
    {"--place", "画の位置"},
    {"--audio", "音声トラック"},
    {"--volume peak", "音量", "ピーク"},
    {"--volume keep", "音量", "そのまま"},
    {"--volume", "音量"},
    {"--keep-previews", "確認用画像を残す"},
    {"--keep-pictures", "BMP画像を残す"},
    {"--intermediate", "中間色"},
    {"--colour", "色作成"},
    {"--scene", "連続画像判定（数値差判定）"},
    {"--level", "最適化"},
};

// A match followed by one of these characters is only the beginning of a longer word, as "--start"
// is in "--started".
bool ContinuesAnOption(char c) { return (c >= 'a' && c <= 'z') || c == '-'; }

// A field's name as a message of the dialog quotes it, in the dialog language.
std::string QuotedField(std::string_view label) {
  const std::string name = shell::DialogText(label);
  return shell::DialogLanguage() == shell::MessageLanguage::kJapanese ? "「" + name + "」" : "\"" + name + "\"";
}

bool ReadWholeNumber(std::string_view text, int least, int most, int& value) {
  int number = 0;
  // from_chars takes neither leading blanks nor a plus sign, so callers trim first and "+5" is
  // refused. The check of end refuses "15x", and an overflowing number comes back as an error.
  // value changes only on success.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || number < least || number > most) return false;
  value = number;
  return true;
}

std::string Trimmed(const shell::DialogFields& dialog, int id) {
  std::string text(shell::TrimTrailingWhiteSpace(dialog.FieldText(id)));
  // With no other character left, the search gives npos and erase empties the whole text.
  text.erase(0, text.find_first_not_of(" \t"));
  return text;
}

// The frame rate: an item of the list or a typed whole number (unused, and
// so not read, with a forced size).
std::string ReadRate(const shell::DialogFields& dialog, MakeSettings& settings) {
  const int item = dialog.SelectedItem(kRateBox);
  // Only this item is told by its index. The others are read from the field's text, so picking 30
  // and typing 30 take the same path.
  if (item == kRateOffItem) {
    settings.rate = 0;
    return {};
  }
  return ReadWholeNumber(Trimmed(dialog, kRateBox), kLeastRate, kMostRate, settings.rate) ? std::string()
                                                                                          : std::string(kBadRate);
}

std::string ReadVolume(const shell::DialogFields& dialog, MakeSettings& settings) {
  const int item = dialog.SelectedItem(kVolumeBox);
  if (item == kVolumePeakItem || item == kVolumeKeepItem) {
    settings.volume = item == kVolumePeakItem ? Volume::kPeak : Volume::kKeep;
    return {};
  }
  // ReadGainDb writes volume_db only when it succeeds, and kGain is set after that, so a refused
  // text changes neither setting.
  if (!ReadGainDb(Trimmed(dialog, kVolumeBox), settings.volume_db)) return std::string(kBadVolume);
  settings.volume = Volume::kGain;
  return {};
}

}  // namespace

// The user of the dialog has no command line to type the options on.
std::string NamedByFields(std::string_view text) {
  std::string named(text);
  for (const auto& [option, label, item] : kFieldsOfOptions) {
    const std::string field = QuotedField(label) + (item.empty() ? "" : " " + QuotedField(item));
    // The search resumes behind the inserted label, so a replacement is not scanned again for the
    // same option and the loop moves forward at each step.
    for (size_t at = named.find(option); at != std::string::npos; at = named.find(option, at)) {
      const size_t end = at + option.size();
      if (end < named.size() && ContinuesAnOption(named[end])) {
        at = end;
        continue;
      }
      named.replace(at, option.size(), field);
      at += field.size();
    }
  }
  return named;
}

// A missing video returns at once. Later problems are only remembered: the reads that could fail
// are then skipped, while buttons and check boxes are still taken. After a non-empty result the
// settings are partly filled and not fit for a run.
std::string ReadDialogSettings(const shell::DialogFields& dialog, MakeSettings& settings) {
  settings.video = Trimmed(dialog, shell::kFileFieldId);
  if (settings.video.empty()) return "動画ファイルを指定して下さい";
  settings.output_folder = Trimmed(dialog, kOutputField);
  if (settings.output_folder.empty()) {
    // The movie goes beside the video by default. A bare "clip.mkv" has no parent path, hence ".".
    const std::filesystem::path folder = shell::PathFromUtf8(settings.video).parent_path();
    settings.output_folder = folder.empty() ? "." : shell::Utf8FromPath(folder);
  }
  for (size_t i = 0; i < kFits.size(); ++i) {
    if (dialog.IsChecked(kFitContain + static_cast<int>(i))) settings.fit = kFits[i];
  }
  std::string problem;
  if (const std::string size = Trimmed(dialog, kSizeField); !size.empty()) {
    problem = ReadPictureSize(size, settings.forced_width, settings.forced_height);
    // This replaces the fit button's choice read above, and it also keeps ReadRate from being
    // called below.
    settings.fit = Fit::kForced;
  }
  // A time's problem says which of the two fields holds it.
  const auto read_time = [&](int id, std::string_view label, int64_t& microseconds) {
    const std::string time = Trimmed(dialog, id);
    // An earlier problem is kept, and an empty time leaves the setting at its default.
    if (!problem.empty() || time.empty()) return;
    problem = ReadClipTime(time, microseconds);
    if (!problem.empty()) problem = shell::DialogText(label) + ": " + problem;
  };
  read_time(kStartField, "開始時刻", settings.start);
  read_time(kDurationField, "長さ", settings.duration);
  settings.intermediate = !dialog.IsChecked(kIntermediateOff);
  for (size_t i = 0; i < kColourModes.size(); ++i) {
    if (dialog.IsChecked(kColourModeA + static_cast<int>(i))) settings.colour_mode = kColourModes[i];
  }
  for (size_t i = 0; i < kSceneLimits.size(); ++i) {
    if (dialog.IsChecked(kSceneLimit0 + static_cast<int>(i))) settings.scene_limit = kSceneLimits[i];
  }
  const int item = dialog.SelectedItem(kOptimisationBox);
  // Items count from 0 and levels from 1, so item 2 is level 3. A negative item, with nothing
  // selected, falls back to the default one.
  settings.level = item >= 0 ? item + 1 : kOptimisationDefaultItem + 1;
  if (problem.empty() && settings.fit != Fit::kForced) problem = ReadRate(dialog, settings);
  settings.place = dialog.IsChecked(kPlaceRight) ? Place::kRight : Place::kCentre;
  if (const std::string track = Trimmed(dialog, kAudioField); problem.empty() && !track.empty()) {
    if (!ReadWholeNumber(track, 1, kMostSoundTrack, settings.audio_track)) problem = kBadAudioTrack;
  }
  if (problem.empty()) problem = ReadVolume(dialog, settings);
  settings.keep_previews = dialog.IsChecked(kKeepPreviews);
  settings.keep_pictures = dialog.IsChecked(kKeepPictures);
  settings.summary_in_message = true;
  return problem;
}

shell::DialogProgram DialogProgram() {
  return {&kDialog, [](const shell::DialogFields& dialog, shell::Tool& tool) {
            // A second press during a run does nothing, without a message.
            if (tool.progress.job_busy) return shell::RunOutcome::kIgnored;
            MakeSettings settings;
            const std::string problem = ReadDialogSettings(dialog, settings);
            if (!problem.empty()) {
              tool.port.ShowMessage(problem, shell::MessageIcon::kWarning);
              return shell::RunOutcome::kRefused;
            }
            // Looked up only once the fields are accepted, so a refused press searches no folders.
            settings.reelplay_command = FindReelplay(shell::OwnProgramFile(""));
            std::string summary;
            return RunMake(settings, tool, summary);
          },
          NamedByFields};
}

int RunDialogProgram(int argc, char** argv) { return shell::RunDialogProgram(argc, argv, DialogProgram()); }

}  // namespace reelmake
