// Qt's own messages that tell the user of a dialog nothing, kept off
// stderr: Qt Multimedia's "PulseAudioService: pa_context_connect() failed"
// where no sound server runs (the player then plays without sound, as it
// says). Qt gives it in its default category, so no logging rule can pick
// it alone: a message handler does.
#pragma once

#include <QString>
#include <QtGlobal>

namespace shell {

// Whether a message of Qt's is one of those: warnings and lesser messages
// only, never a critical or fatal one.
bool IsQtNoise(QtMsgType type, const QString& message);

// From now on Qt's noise goes nowhere and every other message to the
// handler that was in place (Qt's own: stderr). Called before the
// application is made.
void KeepQtNoiseOffStderr();

}  // namespace shell
