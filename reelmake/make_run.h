// The reelmake run: a video file in, the movie's pieces out, in one go.
//
// Stages, each inside one progress bar:
//   pictures  the clip's first video stream at 30 pictures a second of clip
//             time, scaled to the picture size, as the 24-bit BMP series
//             pictures/frame0000.bmp ...
//   screens   picbake's conversion of that series into screens/ (0000.S05 ...;
//             its previews TES_0000.bmp ... only with keep_previews, else
//             they are not even made)
//   movie     reelpack's build with the window equal to the picture size into
//             movie/ (mov.bin, IDX00.DAT)
//   sound     the first sound stream, mono at 15,700 samples a second, 16-bit,
//             as long as the pictures (silence when the clip has none), as
//             movie/sound.wav, and tonecast's conversion into movie/wav.bin
//   pieces    bankcut's split in movie/ (mov00.BIN ..., wav00.BIN ..., IDX00.DAT
//             completed)
//
// Everything is made in a hidden temporary folder inside the output folder;
// only when every stage has succeeded are screens/ and movie/ (and pictures/
// with keep_pictures) put in place of the earlier ones, so an earlier result
// stays whole until the new one is complete, and a failure or a stop leaves
// nothing half made. The limits (the picture count above all) are checked
// before any work.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "format/movie.h"
#include "picbake/palette.h"
#include "reelmake/picture_geometry.h"
#include "shell/port.h"

namespace reelmake {

inline constexpr std::string_view kProgramName = "reelmake";

inline constexpr std::string_view kPicturesFolder = "pictures";
inline constexpr std::string_view kScreensFolder = "screens";
inline constexpr std::string_view kMovieFolder = "movie";
inline constexpr std::string_view kPictureBase = "frame";
inline constexpr std::string_view kSoundName = "sound.wav";

// Where a picture narrower than the screen stands: centred (the window is
// made wider than the picture, the added columns black) or against the
// right edge, where the player puts the window.
enum class Place { kCentre, kRight };

// The sound's level: scaled so that the loudest sample of the part used
// stands 1 dB below full scale, kept as it is, or a gain in decibels.
enum class Volume { kPeak, kKeep, kGain };

inline constexpr int kDefaultRate = 15;  // frames shown a second
inline constexpr int kLeastRate = 1, kMostRate = 30;

struct MakeSettings {
  std::string video;
  std::string output_folder = ".";
  Fit fit = Fit::kContain;
  int forced_width = 0, forced_height = 0;  // with Fit::kForced
  int64_t start = 0;      // microseconds of clip time skipped
  int64_t duration = -1;  // microseconds taken at most; -1: up to the end
  // picbake's and reelpack's settings, with their defaults.
  int level = 3;
  picbake::ColourMode colour_mode = picbake::ColourMode::kPlainCounts;
  int scene_limit = 1;
  bool intermediate = true;
  bool keep_pictures = false;
  bool keep_previews = false;  // picbake's double-size previews in screens/
  // The frames a second the movie is to show, held by choosing the picture
  // size; 0: no search, the largest picture (--rate off). Not used with a
  // forced size.
  int rate = kDefaultRate;
  Place place = Place::kCentre;
  int audio_track = 0;  // 1 = the first sound track; 0: the one the file marks as its default
  Volume volume = Volume::kPeak;
  double volume_db = 0;  // with Volume::kGain
  // How to watch the result, for the summary ("" when reelplay is not there).
  std::string reelplay_command;
  // The final message of a finished run carries the summary (the dialog's
  // message box); else the summary comes back apart (the command line).
  bool summary_in_message = false;
};

// What a finished run placed, for a caller that goes on from it.
struct MadeMovie {
  PictureGeometry geometry;  // of the pictures
  int window_width = 0;
  int64_t kept_frames = 0;
  int sizes_tried = 0;  // by the size search, the final builds included
};

// Runs over the settings; shows the run's one message through tool.port.
// summary receives the summary of a finished run.
// brief, when given, receives the summary of a finished run on one line
// (for a batch of clips); made, what it placed.
shell::RunOutcome RunMake(const MakeSettings& settings, shell::Tool& tool, std::string& summary,
                          std::string* brief = nullptr, MadeMovie* made = nullptr);

}  // namespace reelmake
