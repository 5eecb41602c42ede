// The player window's sound: wav.bin (unsigned 8-bit mono, 15,700 samples a
// second) through Qt Multimedia's default audio output, started at the
// sample of a tick and stopped with the picture. Without an output device,
// or one that takes no such samples, the movie plays silently and the
// state says why.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <QString>

class QAudioSink;
class QBuffer;
class QObject;

namespace reelplay {

class PlayerSound {
 public:
  explicit PlayerSound(QObject* owner);
  ~PlayerSound();
  PlayerSound(const PlayerSound&) = delete;
  PlayerSound& operator=(const PlayerSound&) = delete;

  // The samples to play (kept alive by the caller until the next call) and
  // the tick the picture ends at; empty samples: a movie without sound.
  void SetSamples(std::span<const uint8_t> samples, int64_t end_tick);
  // Plays from the sample of `tick` to the picture's end (or the sound's).
  void Start(int64_t tick);
  void Stop();

  bool HasOutput() const { return sink_ != nullptr; }
  bool Sounding() const;
  // One line for the window, in the dialogs' language: the sound, and
  // whether it can be heard.
  QString State() const;

 private:
  QObject* owner_;
  QAudioSink* sink_ = nullptr;  // null without a device that takes the samples
  QBuffer* buffer_ = nullptr;
  std::string_view no_output_reason_;  // the Japanese text; "" with an output
  std::span<const uint8_t> samples_;
  int64_t end_tick_ = 0;
};

}  // namespace reelplay
