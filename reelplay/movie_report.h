// The report printed for every movie: frames kept and dropped, the frame
// rate actually shown second by second, record sizes, the stream against
// reelpack's 12 MiB range, the pieces, the sound against the picture and
// the window's place on the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reelplay/movie_files.h"
#include "reelplay/movie_playback.h"
#include "reelplay/series_check.h"

namespace reelplay {

// Below this many frames a second the movie is said to stutter.
inline constexpr int kLowFrameRate = 15;

// Frames shown during one second of playback (ticks 60 s to 60 s + 59); the
// last second may be cut short by the picture's end.
struct SecondOfPlay {
  int64_t second = 0;
  int frames = 0;
  int ticks = kTicksPerSecond;  // of the second that the picture lasts
  // Frames a second at this pace; a second shorter than half is not judged.
  bool Judged() const { return 2 * ticks >= kTicksPerSecond; }
  double Rate() const { return static_cast<double>(frames) * kTicksPerSecond / ticks; }
};
std::vector<SecondOfPlay> FramesShownPerSecond(const PlayedMovie& movie);

// Runs of numbers as text: "3, 7-9, 12"; at most `most` runs, then "...".
std::string NumberRuns(const std::vector<int64_t>& numbers, size_t most);

// Smallest, median (the mean of the two middle ones when their number is
// even, rounded down) and largest record length.
struct RecordSizes {
  int32_t smallest = 0, median = 0, largest = 0;
  int smallest_entry = 0, largest_entry = 0;
};
RecordSizes MeasureRecords(const PlayedMovie& movie);

// Ticks as seconds: "4.033 s".
std::string SecondsText(int64_t ticks);

std::string MovieReport(const MovieFiles& files, const PlayedMovie& movie);
std::string CheckReport(const SeriesCheck& check, size_t kept_frames);

}  // namespace reelplay
