#include "shell/dialog/qt_message_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace shell {
namespace {

TEST(IsQtNoise, OnlyTheSoundServersAbsenceAsAWarning) {
  const QString pulse = QStringLiteral("PulseAudioService: pa_context_connect() failed");
  EXPECT_TRUE(IsQtNoise(QtWarningMsg, pulse));
  EXPECT_TRUE(IsQtNoise(QtInfoMsg, pulse));
  EXPECT_FALSE(IsQtNoise(QtCriticalMsg, pulse));
  EXPECT_FALSE(IsQtNoise(QtFatalMsg, pulse));
  EXPECT_FALSE(IsQtNoise(QtWarningMsg, QStringLiteral("PulseAudioService: pa_context_connect() failed: refused")));
  EXPECT_FALSE(IsQtNoise(QtWarningMsg, QStringLiteral("could not load the platform plugin")));
}

// Qt's own handler writes to stderr; after the filter is in place it still
// does, except for the noise.
TEST(KeepQtNoiseOffStderr, OtherMessagesStillReachStderr) {
  qputenv("QT_FORCE_STDERR_LOGGING", "1");  // not the system's log, whatever stderr is
  KeepQtNoiseOffStderr();
  KeepQtNoiseOffStderr();  // a second call does not make the filter its own next handler
  ::testing::internal::CaptureStderr();
  qWarning("PulseAudioService: pa_context_connect() failed");
  qWarning("a warning that matters");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("PulseAudioService"), std::string::npos) << err;
  EXPECT_NE(err.find("a warning that matters"), std::string::npos) << err;
}

}  // namespace
}  // namespace shell
