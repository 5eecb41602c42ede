// Qt's standard dialogs speak Japanese once Qt's Japanese texts are loaded.
#include "shell/dialog/qt_translations.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>

namespace shell {
namespace {

bool QtJapaneseTextsInstalled() {
  return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm"));
}

QString CancelButtonText() {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("picbake"), QStringLiteral("text"),
                  QMessageBox::Ok | QMessageBox::Cancel);
  return box.button(QMessageBox::Cancel)->text();
}

TEST(QtJapaneseTexts, MessageBoxButtonsSpeakJapaneseOnceLoaded) {
  if (!QtJapaneseTextsInstalled()) GTEST_SKIP() << "qtbase_ja.qm is not installed (Debian: qt6-translations-l10n)";
  EXPECT_EQ(CancelButtonText().remove(QLatin1Char('&')), QStringLiteral("Cancel"));  // Qt's own English first
  ASSERT_TRUE(InstallQtJapaneseTexts(*QCoreApplication::instance()));
  EXPECT_EQ(CancelButtonText(), QStringLiteral("キャンセル"));
}

}  // namespace
}  // namespace shell
