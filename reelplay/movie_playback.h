// Playing a movie back as the player does: reelpack's stream decoder draws
// record after record into the two display pages, and each kept frame takes
// the screen when its wait has passed.
//
// Time is counted in ticks of 1/60 s from the start of playback; the screen
// is black until the first kept frame. Kept frame k is shown at tick T(k),
// the sum of the waits of entries 0 to k, and stays until the next one is
// shown, so the time of a dropped frame shows the picture before it.
//
// Which source frame a kept frame is follows from how reelpack sets the waits
// (reelpack/pacing.h): every source frame lasts kTicksPerFrame = 2 ticks, and
// entry k's wait is the ticks since the previous kept frame (with the tick
// that frame gave back) less the tick it gives back itself when it is shown
// one tick early. Adding up, the waits of entries 0 to k make
//     T(k) = 2 × (f + 1) − early(k),   early(k) = 0 or 1,
// for source frame f, so f = ceil(T(k) / 2) − 1: source frame f is due at
// tick 2 × (f + 1), or one tick before. Its time on the screen ends, at the
// latest, with the next source frame's, at 2 × (f + 2); the picture of the
// movie therefore ends at tick 2 × (last source frame + 2).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "format/movie_decoder.h"
#include "reelplay/movie_files.h"

namespace reelplay {

inline constexpr int kTicksPerSecond = static_cast<int>(format::kTicksPerSecond);

// The source frame shown when the waits so far add up to wait_sum ticks.
int64_t SourceFrameOfWaitSum(int64_t wait_sum);
// The tick at which the picture of a movie whose last kept frame is source
// frame last_frame ends.
int64_t PictureEndTick(int64_t last_frame);

// The window's height, which the index leaves open between two values that
// share its top line: a record without a copy band holds height + top in its
// copy count (format/movie.h), so the first such record settles it;
// without one the larger height is taken. Index errors come back as messages.
struct WindowChoice {
  int height = 0;
  int top = 0;
  int row_bytes = 0;
  std::string how;  // where the height came from, for the report
};
std::string ChooseWindowHeight(const MovieFiles& files, WindowChoice& choice);

// One kept frame as the player shows it.
struct KeptFrame {
  int entry = 0;             // index entry number
  int wait = 0;              // ticks
  int64_t shown_tick = 0;    // T(entry)
  int64_t source_frame = 0;  // ceil(T / 2) − 1
  int32_t position = 0;      // of its record in the stream
  int32_t record_length = 0;
  bool copies = false;  // the record copies a band from the other page
};

struct PlayedMovie {
  WindowChoice window;
  format::MovieIndex index;
  std::vector<KeptFrame> frames;
  int64_t end_tick = 0;          // the picture's end; 0 without frames
  bool source_frames_rise = true;  // every kept frame has a later source frame than the one before
};

// Called for every kept frame once its record is drawn: the frame's timing,
// what the decoder handed out and the display page the player now shows
// (kDisplayPageBytes bytes). A non-empty text stops the playback with it.
using FrameVisitor =
    std::function<std::string(const KeptFrame& kept, const format::DecodedFrame& decoded, const uint8_t* page)>;

// Damage the decoder lets pass, as it draws whatever the records say, but
// that no movie reelpack writes has: every pixel byte of a record lies inside
// the window the index declares, every address command points into it (or
// one row below it, where a skip to the window's end goes), and a record
// without a copy band holds the window's height + top in its copy count. A
// movie whose index was given another window (bytes 0 to 2 changed together)
// breaks one of these as soon as its records write where the window is not.
inline constexpr std::string_view kPixelsOutsideWindow =
    "ムービーデータが正しくありません（インデックスのウィンドウの外に画素を書いています）";
inline constexpr std::string_view kAddressOutsideWindow =
    "ムービーデータが正しくありません（アドレスがインデックスのウィンドウの外です）";
inline constexpr std::string_view kWindowNotTheRecords =
    "インデックスが正しくありません（ウィンドウがレコードのコピー数と合いません）";

// Decodes the whole movie once, calling visit (may be empty) for each kept
// frame in order; fills movie. The first problem's message names the file,
// the kept frame and the byte of the stream where it was found; the damage
// above is a problem too.
std::string PlayMovie(const MovieFiles& files, PlayedMovie& movie, const FrameVisitor& visit);

// The message for a movie that plays without a kept frame: nothing to show.
std::string NoKeptFrameMessage(const MovieFiles& files);

}  // namespace reelplay
