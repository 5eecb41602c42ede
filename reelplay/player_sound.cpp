/*
 * Keeps the samples and the picture's end tick for the sound, and works out the part to play and
 * the line of text that describes it. SetSamples stores a view of the caller's memory, SamplesFrom
 * cuts it for Start, and State joins the length with the reason for silence.
 */
#include "reelplay/player_sound.h"

#include <algorithm>
#include <charconv>

#include "reelplay/player_movie.h"
#include "reelplay/video_file.h"
#include "shell/message_language.h"

namespace reelplay {

namespace {

constexpr std::string_view kNoSound = "音声なし（wav.binがありません）";

// The texts with their one placeholder filled.
std::string SoundLengthText(std::string_view seconds) { return "音声 " + std::string(seconds) + "秒"; }
std::string SilentText(std::string_view reason) { return "（" + std::string(reason) + "：無音で再生）"; }

// Seconds with two decimals, as "1.00" whatever the locale.
std::string SecondsText(double seconds) {
  char text[32];
  // to_chars writes no terminating zero, so the text ends at written.ptr.
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 2);
  return std::string(text, written.ptr);
}

}  // namespace

void PlayerSound::SetSamples(std::span<const uint8_t> samples, int64_t end_tick) {
  // Playback reads the caller's samples without a copy, so it must end before they are replaced.
  Stop();
  samples_ = samples;
  end_tick_ = end_tick;
}

std::span<const uint8_t> PlayerSound::SamplesFrom(int64_t tick) const {
  const auto size = static_cast<int64_t>(samples_.size());
  const int64_t first = std::clamp<int64_t>(SoundSampleAtTick(tick), 0, size);
  const int64_t last = std::min(SoundSampleAtTick(end_tick_), size);
  // Tested before the subtraction, since a negative length would become a huge size_t.
  if (first >= last) return {};
  return samples_.subspan(static_cast<size_t>(first), static_cast<size_t>(last - first));
}

std::string PlayerSound::State() const {
  if (samples_.empty()) return shell::DialogText(kNoSound);
  // 31,400 samples at 15,700 a second show as "2.00".
  const double seconds = static_cast<double>(samples_.size()) / kSoundSamplesPerSecond;
  std::string state = shell::DialogText(SoundLengthText(SecondsText(seconds)));
  if (output_ == nullptr) state += shell::DialogText(SilentText(no_output_reason_));
  return state;
}

}  // namespace reelplay
