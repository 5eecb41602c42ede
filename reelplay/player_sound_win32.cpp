// The player's sound through the Windows wave output (the default device,
// WAVE_MAPPER): the samples from the start point written as one block, which
// the device plays to its end unless it is reset first.
#include <windows.h>
#include <mmsystem.h>

#include "reelplay/player_sound.h"
#include "reelplay/video_file.h"

namespace reelplay {

struct PlayerSound::Output {
  HWAVEOUT device = nullptr;
  WAVEHDR block{};
  bool written = false;  // the block is prepared and written
};

PlayerSound::PlayerSound() {
  if (waveOutGetNumDevs() == 0) {
    no_output_reason_ = kNoOutputDevice;
    return;
  }
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = kSoundSamplesPerSecond;
  format.wBitsPerSample = 8;
  format.nBlockAlign = 1;
  format.nAvgBytesPerSec = kSoundSamplesPerSecond;
  HWAVEOUT device = nullptr;
  const MMRESULT opened = waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
  if (opened != MMSYSERR_NOERROR) {
    no_output_reason_ = opened == WAVERR_BADFORMAT ? kFormatRefused : kNoOutputDevice;
    return;
  }
  output_ = std::make_unique<Output>();
  output_->device = device;
}

PlayerSound::~PlayerSound() {
  Stop();
  if (output_ != nullptr) waveOutClose(output_->device);
}

void PlayerSound::Start(int64_t tick) {
  Stop();
  if (output_ == nullptr) return;
  const std::span<const uint8_t> samples = SamplesFrom(tick);
  if (samples.empty()) return;
  WAVEHDR& block = output_->block;
  block = WAVEHDR{};
  // The device only reads the block.
  block.lpData = reinterpret_cast<LPSTR>(const_cast<uint8_t*>(samples.data()));
  block.dwBufferLength = static_cast<DWORD>(samples.size());
  if (waveOutPrepareHeader(output_->device, &block, sizeof block) != MMSYSERR_NOERROR) return;
  if (waveOutWrite(output_->device, &block, sizeof block) != MMSYSERR_NOERROR) {
    waveOutUnprepareHeader(output_->device, &block, sizeof block);
    return;
  }
  output_->written = true;
}

void PlayerSound::Stop() {
  if (output_ == nullptr || !output_->written) return;
  waveOutReset(output_->device);  // marks the block done
  waveOutUnprepareHeader(output_->device, &output_->block, sizeof output_->block);
  output_->written = false;
}

bool PlayerSound::Sounding() const {
  return output_ != nullptr && output_->written && (output_->block.dwFlags & WHDR_DONE) == 0;
}

}  // namespace reelplay
