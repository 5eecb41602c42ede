#include "reelplay/player_sound.h"

#include <algorithm>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include "reelplay/movie_report.h"
#include "reelplay/player_movie.h"
#include "reelplay/video_file.h"
#include "shell/dialog/dialog_font.h"
#include "shell/message_language.h"

namespace reelplay {

namespace {

constexpr std::string_view kNoSound = "音声なし（wav.binがありません）";
constexpr std::string_view kNoOutputDevice = "出力装置がありません";
constexpr std::string_view kFormatRefused = "出力装置が15700Hz 8ビットを受け付けません";
constexpr int kSecondsDecimals = 2;

// The texts with their one placeholder filled.
std::string SoundLengthText(std::string_view seconds) { return "音声 " + std::string(seconds) + "秒"; }
std::string SilentText(std::string_view reason) { return "（" + std::string(reason) + "：無音で再生）"; }

QAudioFormat SoundFormat() {
  QAudioFormat format;
  format.setSampleRate(kSoundSamplesPerSecond);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::UInt8);
  return format;
}

}  // namespace

PlayerSound::PlayerSound(QObject* owner) : owner_(owner) {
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
  sink_ = new QAudioSink(device, format, owner_);
  buffer_ = new QBuffer(owner_);
}

PlayerSound::~PlayerSound() { Stop(); }

void PlayerSound::SetSamples(std::span<const uint8_t> samples, int64_t end_tick) {
  Stop();
  samples_ = samples;
  end_tick_ = end_tick;
}

void PlayerSound::Start(int64_t tick) {
  Stop();
  if (sink_ == nullptr || samples_.empty()) return;
  const auto size = static_cast<int64_t>(samples_.size());
  const int64_t first = std::min(SoundSampleAtTick(tick), size);
  const int64_t last = std::min(SoundSampleAtTick(end_tick_), size);
  if (first >= last) return;
  buffer_->setData(QByteArray::fromRawData(reinterpret_cast<const char*>(samples_.data() + first), static_cast<qsizetype>(last - first)));
  buffer_->open(QIODevice::ReadOnly);
  sink_->start(buffer_);
}

void PlayerSound::Stop() {
  if (sink_ == nullptr) return;
  sink_->stop();
  buffer_->close();
}

bool PlayerSound::Sounding() const { return sink_ != nullptr && sink_->state() == QAudio::ActiveState; }

QString PlayerSound::State() const {
  if (samples_.empty()) return shell::ToQString(shell::DialogText(kNoSound));
  const double seconds = static_cast<double>(samples_.size()) / kSoundSamplesPerSecond;
  const std::string length = SoundLengthText(QString::number(seconds, 'f', kSecondsDecimals).toStdString());
  std::string state = shell::DialogText(length);
  if (sink_ == nullptr) state += shell::DialogText(SilentText(no_output_reason_));
  return shell::ToQString(state);
}

}  // namespace reelplay
