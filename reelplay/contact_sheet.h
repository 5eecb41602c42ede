// The contact sheet: evenly spaced kept frames of a movie, each the whole
// screen as the player shows it, in rows of six, each labelled with its
// source frame number and the time it is shown ("f0042 0:01.40": minutes,
// seconds and hundredths from the start of playback). The labels are drawn
// with a small built-in font of digits, ':', '.', 'f', 's' and the space.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reelplay/screen_picture.h"

namespace reelplay {

inline constexpr int kSheetFrames = 24;  // the most a sheet shows
inline constexpr int kSheetColumns = 6;

// Which of `kept` frames a sheet shows: all when there are at most `most`,
// else `most` of them evenly spaced from the first to the last.
std::vector<size_t> SheetChoice(size_t kept, size_t most = kSheetFrames);

// "m:ss.cc" for a tick of 1/60 s, rounded to the nearest hundredth.
std::string TimeText(int64_t tick);

// "f" and the frame number in at least four digits.
std::string FrameLabel(int64_t source_frame);

struct SheetTile {
  ScreenPicture picture;
  int64_t source_frame = 0;
  int64_t shown_tick = 0;
};

// Lays the tiles out and draws them with their labels: width × height red,
// green, blue bytes.
void DrawSheet(const std::vector<SheetTile>& tiles, std::vector<uint8_t>& rgb, int& width, int& height);

// Draws text at (x, y) (its top-left corner) with glyphs scaled `scale` times;
// characters the font lacks are left blank. Returns the width drawn.
int DrawText(std::vector<uint8_t>& rgb, int width, int height, int x, int y, const std::string& text, int scale, Rgb colour);

// Glyph size before scaling, and the space between two glyphs.
inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphGap = 1;

}  // namespace reelplay
