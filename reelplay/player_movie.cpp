/*
 * Loads a movie through one full pass that finds damage early, then draws it at a tick or kept
 * frame by moving a single decoder forward or back. A tick is looked up as a kept frame, and the
 * decoder runs up to that frame from where it stands or from a saved state. Load has to succeed
 * before drawing, since it stores the first saved state, on which jumps and recovery from a failed
 * record rest.
 */
#include "reelplay/player_movie.h"

#include <algorithm>

#include "reelplay/video_file.h"
#include "shell/command_line_text.h"

namespace reelplay {


int64_t SoundSampleAtTick(int64_t tick) { return tick * kSoundSamplesPerSecond / kTicksPerSecond; }

std::string PlayerMovie::Load(std::string_view argument) {
  *files_ = MovieFiles{};
  played_ = PlayedMovie{};
  snapshots_.clear();
  decoder_ = format::MovieDecoder{};
  MovieLocation location;
  std::string message = LocateMovie(argument, location);
  if (message.empty()) message = LoadMovieFiles(location, *files_);
  if (message.empty()) message = PlayMovie(*files_, played_, {});
  if (message.empty() && played_.frames.empty()) message = NoKeptFrameMessage(*files_);
  if (message.empty()) {
    message = format::StartMovieDecoding(files_->movie.bytes, files_->index, played_.window.height, decoder_);
  }
  if (!message.empty()) {
    // Without kept frames DrawKeptFrame refuses each k, so it never reaches the empty snapshots_,
    // where size() − 1 would wrap round.
    played_ = PlayedMovie{};
    return message;
  }
  snapshots_.push_back({decoder_.screen, decoder_.next_entry, decoder_.target_page});
  return {};
}

int PlayerMovie::KeptFrameAtTick(int64_t tick) const {
  const std::vector<KeptFrame>& frames = played_.frames;
  // Needs shown_tick in rising order. With frames shown at 6 and 12, tick 12 gives 2 − 1 = 1 and
  // tick 5 gives 0 − 1, which is kNoKeptFrame.
  const auto after = std::upper_bound(frames.begin(), frames.end(), tick,
                                      [](int64_t t, const KeptFrame& kept) { return t < kept.shown_tick; });
  return static_cast<int>(after - frames.begin()) - 1;
}

void PlayerMovie::Restore(const Snapshot& snapshot) {
  decoder_.screen = snapshot.screen;
  decoder_.next_entry = snapshot.next_entry;
  decoder_.target_page = snapshot.target_page;
}

std::string PlayerMovie::DecodeOne() {
  const size_t k = decoder_.next_entry;
  // The second test saves a state only the first time it is passed, so snapshot j stays at index
  // j.
  if (k % kSnapshotSpacing == 0 && k / kSnapshotSpacing == snapshots_.size()) {
    snapshots_.push_back({decoder_.screen, decoder_.next_entry, decoder_.target_page});
  }
  ++records_decoded_;
  std::string message = format::DecodeNextFrame(decoder_, last_);
  if (!message.empty()) return DescribeStreamByte(files_->movie, played_.frames[k].position) + ": " + message;
  return {};
}

std::string PlayerMovie::DrawKeptFrame(size_t k, ScreenPicture& picture) {
  if (k >= played_.frames.size()) {
    return shell::TextIn(shell::CommandLineLanguage(), "この動画に採用コマ %s はありません", {std::to_string(k)});
  }
  // The decoder stands after kept frame next_entry − 1. Going back, or
  // forward past a saved state, starts again from the nearest saved state.
  const size_t nearest = std::min(k / kSnapshotSpacing, snapshots_.size() - 1);
  const size_t saved_entry = snapshots_[nearest].next_entry;
  // From next_entry 80, k = 35 restores the state before 32 and decodes four records. For the
  // frame drawn last nothing is decoded and last_ still fits; after a restore at least one record
  // is decoded, which renews last_.
  if (decoder_.next_entry > k + 1 || saved_entry > decoder_.next_entry) Restore(snapshots_[nearest]);
  while (decoder_.next_entry <= k) {
    std::string message = DecodeOne();
    if (!message.empty()) {
      Restore(snapshots_.front());  // the decoder stays usable for the next request
      return message;
    }
  }
  const uint8_t* page = decoder_.screen.data() + static_cast<size_t>(last_.target_page) * format::kDisplayPageBytes;
  ShowPage(page, last_.palette, picture);
  return {};
}

std::string PlayerMovie::DrawTick(int64_t tick, ScreenPicture& picture) {
  const int k = KeptFrameAtTick(tick);
  if (k == kNoKeptFrame) {
    picture = ScreenPicture{};
    return {};
  }
  return DrawKeptFrame(static_cast<size_t>(k), picture);
}

// The span points into files_, so it must not be used after the next Load.
std::span<const uint8_t> PlayerMovie::Sound() const {
  if (!files_->sound.present) return {};
  return files_->sound.bytes;
}

}  // namespace reelplay
