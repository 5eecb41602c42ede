/*
 * Stands in front of Qt's message handler, drops the listed texts and passes other messages on.
 */
#include "shell/dialog/qt_message_filter.h"

#include <array>

namespace shell {
namespace {

// Qt Multimedia's PulseAudio back end, when it cannot reach a sound server.
constexpr std::array<const char*, 1> kNoise = {"PulseAudioService: pa_context_connect() failed"};

QtMessageHandler g_next_handler = nullptr;

void DropNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (IsQtNoise(type, message)) return;
  if (g_next_handler != nullptr) g_next_handler(type, context, message);
}

}  // namespace

bool IsQtNoise(QtMsgType type, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) return false;
  for (const char* noise : kNoise) {
    // The whole text must match; a longer message with the same beginning gets through.
    if (message == QLatin1String(noise)) return true;
  }
  return false;
}

void KeepQtNoiseOffStderr() {
  const QtMessageHandler previous = qInstallMessageHandler(DropNoise);
  // On a second call the previous handler is DropNoise itself; storing it would make the filter
  // call itself endlessly.
  if (previous != DropNoise) g_next_handler = previous;
}

}  // namespace shell
