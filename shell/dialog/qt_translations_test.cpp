// Qt's standard dialogs speak Japanese once Qt's Japanese texts are loaded.
#include "shell/dialog/qt_translations.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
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

// The label of the file-open dialog's name field, as the browse button shows it.
QString FileNameLabelText() {
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  const auto* label = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
  return label == nullptr ? QString() : label->text();
}

TEST(QtJapaneseTexts, MessageBoxAndFileDialogSpeakJapaneseOnceLoaded) {
  if (!QtJapaneseTextsInstalled()) GTEST_SKIP() << "qtbase_ja.qm is not installed (Debian: qt6-translations-l10n)";
  // Qt's own English first.
  EXPECT_EQ(CancelButtonText().remove(QLatin1Char('&')), QStringLiteral("Cancel"));
  const QString english_label = FileNameLabelText();
  ASSERT_FALSE(english_label.isEmpty());

  ASSERT_TRUE(InstallQtJapaneseTexts(*QCoreApplication::instance()));
  EXPECT_EQ(CancelButtonText(), QStringLiteral("キャンセル"));
  const QString japanese_label = FileNameLabelText();
  EXPECT_NE(japanese_label, english_label);
  EXPECT_TRUE(japanese_label.contains(QStringLiteral("ファイル名"))) << japanese_label.toStdString();
}

}  // namespace
}  // namespace shell
