// The movie build run: checks the settings, loads the S05 series 0000 to the
// end number, reorders and encodes every frame, keeps or drops it by the time
// it needs, and writes "mov.bin" and "IDX00.DAT". Every outcome is one message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/front_end.h"
#include "format/names.h"
#include "shell/port.h"

namespace reelpack {

inline constexpr std::string_view kProgramName = "reelpack";
inline constexpr int kWorkSlots = 16384;  // one work block per frame

// Messages of the settings checks (shown with the warning icon).
inline constexpr std::string_view kEndNumberOutOfRange = "終了番号が範囲を超えています";
inline constexpr std::string_view kWidthNotEven = "横幅が２の倍数ではありません";
inline constexpr std::string_view kWidthOutOfRange = "横幅が範囲外です";
inline constexpr std::string_view kHeightOutOfRange = "縦幅が範囲外です";
inline constexpr std::string_view kNotAnS05File = "Ｓ０５ファイルを指定して下さい";
inline constexpr std::string_view kBadFileName = "ファイル名が正しくありません";
// Success.
inline constexpr std::string_view kFramesMadeSuffix = "コマ作成できました";
// No frame kept where a movie stood: the run writes nothing.
inline constexpr std::string_view kNoFrameKeptEarlierMovieLeft =
    "採用できたコマがありません: どのコマも見せる時間のうちに描き切れませんでした。前の mov.bin と IDX00.DAT "
    "はそのままです";

struct MovieSettings {
  std::string file_field;      // the file field's text as read (the run trims it and counts the untrimmed length)
  int32_t end_number = 0;      // already read with shell::ReadNumber
  int32_t window_width = 184, window_height = 138;
  int optimisation_level = 3;  // 1..10; 0 = no item selected
  std::string output_folder;   // empty: the current folder; else mov.bin and IDX00.DAT go there
  shell::FrontEnd front_end = shell::FrontEnd::kCommandLine;  // whose words a note uses for the settings
};

// A series of S05 images named by its parts, for a program that made them
// itself: prefix (the folder and the start of the names) + the number in
// four digits + ".S05", numbered 0 to last.
struct ScreenSeries {
  std::string prefix;
  int32_t last = 0;
};

// The settings that build the movie of the series, the others at their defaults.
MovieSettings MovieOfSeries(const ScreenSeries& series);

// The checks of the settings in their order; the empty text when all pass.
std::string CheckMovieSettings(const MovieSettings& settings);

// What a run found out about its movie, for a caller that explains the
// outcome in its own words. Filled as far as the run got.
struct MovieBuildFacts {
  int32_t source_frames = 0;      // frames encoded (end number + 1 once all were)
  int32_t kept_frames = 0;        // frames kept in the movie
  int64_t stream_bytes = 0;       // length of mov.bin as built
  int32_t first_frame_ticks = 0;  // ticks the first frame's record needs to be kept; 0 until it is encoded
  bool beyond_window = false;     // a loaded picture has pixels right of or below the window (not index 0)
};

// Why no frame could be kept, in words: "the first frame needs 5 ticks to be
// drawn, it is shown for 2".
std::string NoFrameKeptReason(const MovieBuildFacts& facts);

// The run. A run that keeps no frame writes the empty pair (a header and the
// end entry) only where neither mov.bin nor IDX00.DAT stands; over an earlier
// movie it writes nothing and fails with kNoFrameKeptEarlierMovieLeft. A
// success whose pictures reach beyond the window says so in its message's
// detail, in the front end's language and naming the settings as it does
// (the dialog's second line; the command line says it in its summary).
shell::RunOutcome RunMovieBuild(const MovieSettings& settings, shell::Tool& tool,
                                MovieBuildFacts* facts = nullptr);

}  // namespace reelpack
