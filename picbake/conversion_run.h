// The conversion run of picbake: checks the settings, loads and checks the
// whole frame range (pass 1), then converts frame after frame into an S05
// image and its preview (pass 2; the preview can be left out) with a
// checkpoint after each, and ends with one message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "picbake/palette.h"
#include "picbake/scene_judgement.h"
#include "shell/front_end.h"
#include "shell/port.h"

namespace picbake {

struct ConversionSettings {
  std::string source_name;  // the file field's text as read (the run trims it)
  int32_t start = 0, end = 0, offset = 0;
  bool intermediate = true;
  ColourMode colour_mode = ColourMode::kPlainCounts;
  int scene_limit = 1;        // 0, 1, 2 or kSceneUnlimited
  std::string output_folder;  // empty: the current folder
  // The double-size preview TES_NNNN.bmp beside each S05 image; without it
  // the preview is not even built (a caller that only wants the images).
  bool write_previews = true;
  shell::FrontEnd front_end = shell::FrontEnd::kCommandLine;  // whose words a hint uses for the settings
};

// The dialog's label of the start number, which its hints name.
inline constexpr std::string_view kStartFieldLabel = "開始番号";

inline constexpr std::string_view kBadFrameRange = "開始・終了番号を正しく指定して下さい";
inline constexpr std::string_view kOffsetOutOfRange = "オフセットが範囲を超えています";
inline constexpr std::string_view kNotBmpFile = "ＢＭＰファイルを指定して下さい";
inline constexpr std::string_view kBadFileName = "ファイル名が正しくありません";

inline constexpr int32_t kLastOutputNumber = 7999;

// A series of pictures named by its parts, for a program that writes the
// pictures itself: prefix (the folder and the start of the names) + the
// number in four digits + ".bmp", numbered first to last.
struct PictureSeries {
  std::string prefix;
  int32_t first = 0, last = 0;
};

// The settings that convert the series, the others at their defaults.
ConversionSettings ConversionOfSeries(const PictureSeries& series);

// The text of the first failed check of the settings, "" when all pass.
std::string CheckConversionSettings(const ConversionSettings& settings);

// The base of the input names: the trimmed source name without its last 8
// characters (frame n is base + FrameNumberText(n) + ".bmp").
std::string_view InputBase(const ConversionSettings& settings);

// Where an output file named name goes: the bare name, or under the output folder.
std::string OutputPath(const ConversionSettings& settings, std::string_view name);

// The run; frames are converted on as many threads as the machine has cores.
shell::RunOutcome RunConversion(const ConversionSettings& settings, shell::Tool& tool);

// The run with a given number of converting threads (1: all on the calling thread).
shell::RunOutcome RunConversion(const ConversionSettings& settings, shell::Tool& tool, int threads);

}  // namespace picbake
