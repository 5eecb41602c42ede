// The movie as the player window holds it: read and decoded whole once, as
// the command line does (so a damaged movie is refused with the same
// message), then the screen of any kept frame drawn again when it is asked
// for, by the same decoder.
//
// Drawing kept frame k needs every record up to k, so the decoder's state
// (both display pages and which one the next record writes) is kept before
// every kSnapshotSpacing-th kept frame as playback first passes it: a jump
// decodes fewer than kSnapshotSpacing records, a step forward decodes one.
//
// Time on the screen follows the player: before the first kept frame is
// shown the screen is black; afterwards the last kept frame shown at or
// before the tick is on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/movie_decoder.h"
#include "reelplay/movie_files.h"
#include "reelplay/movie_playback.h"
#include "reelplay/screen_picture.h"

namespace reelplay {

// Kept frames between two saved decoder states.
inline constexpr size_t kSnapshotSpacing = 32;

// Before the first kept frame: no kept frame is on the screen.
inline constexpr int kNoKeptFrame = -1;

// The sound sample that plays at the start of a tick.
int64_t SoundSampleAtTick(int64_t tick);

class PlayerMovie {
 public:
  PlayerMovie() = default;
  PlayerMovie(const PlayerMovie&) = delete;
  PlayerMovie& operator=(const PlayerMovie&) = delete;

  // Reads and decodes the movie that `argument` names (its folder or any file
  // in it). "" on success, else the message the command line gives.
  std::string Load(std::string_view argument);

  const MovieFiles& Files() const { return *files_; }
  const PlayedMovie& Played() const { return played_; }
  size_t KeptFrames() const { return played_.frames.size(); }
  int64_t EndTick() const { return played_.end_tick; }

  // The kept frame on the screen at `tick`, or kNoKeptFrame before the first.
  int KeptFrameAtTick(int64_t tick) const;

  // The screen while kept frame k is shown (0 <= k < KeptFrames()). A
  // message only if a record fails now that read well before.
  std::string DrawKeptFrame(size_t k, ScreenPicture& picture);

  // The screen at `tick`: black before the first kept frame.
  std::string DrawTick(int64_t tick, ScreenPicture& picture);

  // Records decoded since the movie was read, for the tests of the snapshots.
  int64_t RecordsDecoded() const { return records_decoded_; }

  // wav.bin's samples (unsigned 8-bit); empty when the movie has no sound.
  std::span<const uint8_t> Sound() const;

 private:
  struct Snapshot {
    std::vector<uint8_t> screen;
    size_t next_entry = 0;
    int target_page = 0;
  };

  void Restore(const Snapshot& snapshot);
  std::string DecodeOne();

  std::unique_ptr<MovieFiles> files_ = std::make_unique<MovieFiles>();  // the decoder reads from it
  PlayedMovie played_;
  format::MovieDecoder decoder_;
  format::DecodedFrame last_;  // the record the decoder drew last
  std::vector<Snapshot> snapshots_;         // snapshot j: before kept frame j × kSnapshotSpacing
  int64_t records_decoded_ = 0;
};

}  // namespace reelplay
