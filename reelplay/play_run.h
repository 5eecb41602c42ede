// The reelplay run: finds and reads a finished movie, plays it back with
// reelpack's decoder, reports on it, checks it against its S05 series when
// asked, and writes what was asked for: a PNG file for each kept frame, a
// contact sheet, a video. Every outcome is one message.
//
// The movie is decoded in full before anything is written, so a damaged
// movie writes nothing; a second pass makes the outputs. Each PNG file is
// written whole (shell::SaveWholeFile); the video under a temporary name
// that takes its own only when complete. A stop request ends the run at its
// next checkpoint with "中止しました": PNG files already written stay, the
// video and the sheet under way are not left behind.
#pragma once

#include <string>
#include <string_view>

#include "shell/port.h"

namespace reelplay {

inline constexpr std::string_view kProgramName = "reelplay";

struct PlaySettings {
  std::string movie;          // the folder, or a file in it
  std::string frames_folder;  // "": no PNG frames; created when missing
  std::string sheet_path;     // "": no contact sheet
  std::string video_path;     // "": no video
  std::string check_series;   // "": no check; else any S05 image of the series
};

// The name of a kept frame's PNG file: "frame" + its source frame number in
// at least four digits + ".png".
std::string FramePngName(int64_t source_frame);

// Runs over the settings and shows the run's one message through tool.port.
// report receives the report (empty when the movie could not be read whole).
shell::RunOutcome RunPlay(const PlaySettings& settings, shell::Tool& tool, std::string& report);

}  // namespace reelplay
