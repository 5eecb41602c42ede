// Clip time: the --start and --duration texts, and where each picture of
// the movie is taken from the clip.
//
// Times are whole microseconds. The movie shows a picture every 2 ticks of
// 1/60 s, so pictures are taken at 30 a second of clip time: picture k at
// first + k / 30 s, where first is the clip's start plus --start.
//
// Which decoded frame becomes picture k: the last one presented before
// picture k's time plus half a picture's time (the frame nearest to it, ties
// to the earlier). So a 30-a-second clip gives each of its frames once, a
// 60-a-second one every other frame, a 24-a-second one repeats every fourth,
// and a clip with frames at uneven times keeps its timing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace reelmake {

inline constexpr int64_t kMicrosecondsPerSecond = 1000000;
inline constexpr int64_t kPicturesPerSecond = 30;

// Reads "SECONDS", "MINUTES:SECONDS" or "HOURS:MINUTES:SECONDS", the seconds
// with an optional fraction ("90", "1:30", "0:01:30.5"). Returns "" and sets
// microseconds, or a text saying what is wrong.
std::string ReadClipTime(std::string_view text, int64_t& microseconds);

// "M:SS.s" (or "H:MM:SS.s" from an hour on), for messages.
std::string ClipTimeText(int64_t microseconds);

// Picture k's time from the first picture, rounded to the microsecond.
int64_t PictureOffset(int64_t k);

// How many pictures a stretch of clip time gives (its length in pictures,
// a part of a picture counting as one).
int64_t PicturesIn(int64_t microseconds);

// Decides, frame after frame in presentation order, how many pictures each
// decoded frame gives.
class PictureTimeline {
 public:
  // first: the time of picture 0; limit: pictures wanted at most.
  PictureTimeline(int64_t first, int64_t limit) : first_(first), limit_(limit) {}

  // A frame presented at `time` has been decoded. Returns how many pictures
  // the frame held before it gives (the held frame's pictures are settled
  // once a later frame is nearer to them); the new frame is held from now
  // on. Before the first frame nothing is held: pictures earlier than it
  // are given by the first frame itself, counted in by the call after it.
  int64_t FrameArrives(int64_t time);

  // The clip has ended at `end` (the last frame's time plus its duration):
  // how many pictures the held frame still gives: those due more than half a
  // picture before the end, so the clip's length is rounded to whole
  // pictures (one at least for a clip with a frame), up to the limit.
  int64_t ClipEnds(int64_t end);

  // Moves picture 0 to `first`; only before the first frame has arrived.
  void StartAt(int64_t first) {
    if (!holding_ && given_ == 0) first_ = first;
  }

  // Whether a frame presented at `time`, the next one at `next`, can give
  // a picture when it is not the first frame: a picture's boundary (its time
  // plus half a picture) lies after time and not after next. False only when
  // it surely gives none, whatever came before (a later frame presented
  // earlier, or at the same time, can give pictures).
  bool CanGive(int64_t time, int64_t next) const;

  int64_t pictures_given() const { return given_; }
  bool full() const { return given_ >= limit_; }

 private:
  int64_t Due(int64_t k) const { return first_ + PictureOffset(k); }
  // Picture k stays with the frame held once a frame at or after this arrives.
  int64_t Boundary(int64_t k) const;
  int64_t Give(int64_t count);

  int64_t first_;
  int64_t limit_;
  int64_t given_ = 0;
  bool holding_ = false;
};

}  // namespace reelmake
