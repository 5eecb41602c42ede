// The player window's sound: wav.bin (unsigned 8-bit mono, 15,700 samples a
// second) through the system's default audio output (Qt Multimedia's,
// player_sound_qt.cpp; the Windows wave output, player_sound_win32.cpp),
// started at the sample of a tick and stopped with the picture. Without an
// output device, or one that takes no such samples, the movie plays silently
// and the state says why.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace reelplay {

// Why a movie plays silently (Japanese; shown in the dialogs' language).
inline constexpr std::string_view kNoOutputDevice = "出力装置がありません";
inline constexpr std::string_view kFormatRefused = "出力装置が15700Hz 8ビットを受け付けません";

class PlayerSound {
 public:
  // Opens the default output, or notes why there is none.
  PlayerSound();
  ~PlayerSound();
  PlayerSound(const PlayerSound&) = delete;
  PlayerSound& operator=(const PlayerSound&) = delete;

  // The samples to play (kept alive by the caller until the next call) and
  // the tick the picture ends at; empty samples: a movie without sound.
  void SetSamples(std::span<const uint8_t> samples, int64_t end_tick);
  // Plays from the sample of `tick` to the picture's end (or the sound's).
  void Start(int64_t tick);
  void Stop();

  bool HasOutput() const { return output_ != nullptr; }
  bool Sounding() const;
  // One line for the window, in the dialogs' language: the sound, and
  // whether it can be heard.
  std::string State() const;

 private:
  // The samples from `tick`'s to the picture's end; empty when none are left.
  std::span<const uint8_t> SamplesFrom(int64_t tick) const;

  struct Output;  // the system's output, null without one
  std::unique_ptr<Output> output_;
  std::string_view no_output_reason_;  // the Japanese text; "" with an output
  std::span<const uint8_t> samples_;
  int64_t end_tick_ = 0;
};

}  // namespace reelplay
