// The player's sound through Qt Multimedia's default audio output.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include "reelplay/player_sound.h"
#include "reelplay/video_file.h"

namespace reelplay {

namespace {

QAudioFormat SoundFormat() {
  QAudioFormat format;
  format.setSampleRate(kSoundSamplesPerSecond);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::UInt8);
  return format;
}

}  // namespace

struct PlayerSound::Output {
  // The sink is only set up here; nothing sounds until Start gives it the buffer.
  Output(const QAudioDevice& device, const QAudioFormat& format) : sink(device, format) {}
  QAudioSink sink;
  QBuffer buffer;
};

PlayerSound::PlayerSound() {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) {
    no_output_reason_ = kNoOutputDevice;
    return;
  }
  const QAudioFormat format = SoundFormat();
  if (!device.isFormatSupported(format)) {
    no_output_reason_ = kFormatRefused;
    return;
  }
  output_ = std::make_unique<Output>(device, format);
}

// Without Stop, the buffer, declared after the sink and so destroyed first, would go while the
// sink still reads it.
PlayerSound::~PlayerSound() { Stop(); }

void PlayerSound::Start(int64_t tick) {
  // Also closes the buffer, as QBuffer ignores setData while it is open.
  Stop();
  if (output_ == nullptr) return;
  const std::span<const uint8_t> samples = SamplesFrom(tick);
  if (samples.empty()) return;
  // fromRawData makes no copy: the samples must outlive the playing.
  output_->buffer.setData(
      QByteArray::fromRawData(reinterpret_cast<const char*>(samples.data()), static_cast<qsizetype>(samples.size())));
  output_->buffer.open(QIODevice::ReadOnly);
  output_->sink.start(&output_->buffer);
}

void PlayerSound::Stop() {
  if (output_ == nullptr) return;
  // The sink pulls from the buffer, so it stops before the buffer closes.
  output_->sink.stop();
  output_->buffer.close();
}

// A sink that has run out of samples turns idle, which counts as not sounding.
bool PlayerSound::Sounding() const { return output_ != nullptr && output_->sink.state() == QAudio::ActiveState; }

}  // namespace reelplay
