// The tonecast dialog, offscreen: its table, keyboard, browse button and runs.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "samplegen/samplegen.h"
#include "shell/dialog/dialog_test_support.h"
#include "shell/test_folder.h"
#include "tonecast/tonecast_dialog.h"

using shell::FakeUser;
using shell::Click;
using shell::MainDialog;
using shell::SetText;
using shell::Text;
using shell::MessageIcon;

namespace {

constexpr int kSampleRate = 15700;

QString ButtonText(const MainDialog& dialog, int id) {
  return qobject_cast<QPushButton*>(dialog.Control(id))->text();
}

}  // namespace

class TonecastDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void FreshDialogShowsTheTable() {
    FakeUser user;
    MainDialog dialog(tonecast::DialogProgram(), user.Hooks());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("tonecast"));
    QVERIFY(!dialog.windowIcon().isNull());
    QCOMPARE(Text(dialog, shell::kFileFieldId), QString());
    QCOMPARE(ButtonText(dialog, shell::kBrowseButtonId), QStringLiteral("参照"));
    QCOMPARE(ButtonText(dialog, shell::kActionButtonId), QStringLiteral("変換"));
    QCOMPARE(ButtonText(dialog, shell::kExitButtonId), QStringLiteral("終了"));
    QCOMPARE(qobject_cast<QLabel*>(dialog.ControlsInOrder().back())->text(), QStringLiteral("WAVファイル"));
    QVERIFY(qobject_cast<QLineEdit*>(dialog.Control(shell::kFileFieldId)) != nullptr);
  }

  void TabWalksTheTable() { shell::CheckTabWalk(tonecast::DialogProgram(), {1000, 1001, 1002, 1003, 1000}); }

  void TextsFitAndNothingOverlaps() { shell::CheckLayoutIsClean(tonecast::DialogProgram()); }

  // Enter presses the focused push button and elsewhere ends the dialog
  // (OK); Escape ends it (Cancel).
  void EnterAndEscape_data() {
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("runs");
    QTest::addColumn<int>("browses");
    QTest::newRow("Enter in the file field") << 1000 << int(Qt::Key_Return) << true << int(QDialog::Accepted) << 0 << 0;
    QTest::newRow("keypad Enter in the file field") << 1000 << int(Qt::Key_Enter) << true << int(QDialog::Accepted) << 0 << 0;
    QTest::newRow("Escape in the file field") << 1000 << int(Qt::Key_Escape) << true << int(QDialog::Rejected) << 0 << 0;
    QTest::newRow("Enter on convert") << 1002 << int(Qt::Key_Return) << false << int(QDialog::Rejected) << 1 << 0;
    QTest::newRow("Enter on browse") << 1001 << int(Qt::Key_Return) << false << int(QDialog::Rejected) << 0 << 1;
    QTest::newRow("Enter on exit") << 1003 << int(Qt::Key_Return) << true << int(QDialog::Accepted) << 0 << 0;
    QTest::newRow("Escape on convert") << 1002 << int(Qt::Key_Escape) << true << int(QDialog::Rejected) << 0 << 0;
  }
  void EnterAndEscape() {
    QFETCH(int, focus);
    QFETCH(int, key);
    QFETCH(bool, ends);
    QFETCH(int, result);
    QFETCH(int, runs);
    QFETCH(int, browses);
    FakeUser user;
    MainDialog dialog(tonecast::DialogProgram(), user.Hooks());
    QVERIFY(shell::ShowAndActivate(dialog));
    QWidget* target = dialog.Control(focus);
    target->setFocus(Qt::OtherFocusReason);
    QCOMPARE(dialog.focusWidget(), target);
    QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(!dialog.isVisible(), ends);
    if (ends) QCOMPARE(dialog.result(), result);
    QCOMPARE(dialog.RunsStarted(), runs);
    QCOMPARE(int(user.filters_seen.size()), browses);
  }

  void BrowseConfirmAndCancel() {
    shell::CheckBrowseConfirmAndCancel(tonecast::DialogProgram(), "track.wav", QStringLiteral("WAV File  （ *.wav ）"));
  }

  void ConvertWithAWrongNameWarns() {
    FakeUser user;
    MainDialog dialog(tonecast::DialogProgram(), user.Hooks());
    qobject_cast<QLineEdit*>(dialog.Control(shell::kFileFieldId))->setText(QStringLiteral("track.mp3"));
    QTest::mouseClick(dialog.Control(shell::kActionButtonId), Qt::LeftButton);
    QCOMPARE(int(user.messages.size()), 1);
    QCOMPARE(user.messages[0].caption, QStringLiteral("tonecast"));
    QCOMPARE(user.messages[0].text, QStringLiteral("ＷＡＶＥファイルを指定して下さい"));
    QCOMPARE(user.messages[0].icon, MessageIcon::kWarning);
    QCOMPARE(dialog.result(), 0);  // a run does not end the dialog
  }

  void BrowsedTrackIsConverted() {
    shell::CurrentFolderGuard keep_folder;
    shell::TestFolder folder;
    constexpr int kFrames = 1570;
    folder.Write("track.wav", samplegen::SampleWave(kFrames, 2, 16, kSampleRate));
    FakeUser user;
    MainDialog dialog(tonecast::DialogProgram(), user.Hooks());
    user.next_choice = shell::ToQ(folder.path() / "track.wav");
    QTest::mouseClick(dialog.Control(shell::kBrowseButtonId), Qt::LeftButton);
    QTest::mouseClick(dialog.Control(shell::kActionButtonId), Qt::LeftButton);
    QCOMPARE(int(user.messages.size()), 1);
    QCOMPARE(user.messages[0].text, QStringLiteral("終了しました"));
    QCOMPARE(user.messages[0].icon, MessageIcon::kNone);
    QCOMPARE(int(folder.Read("wav.bin").size()), kFrames);
    QCOMPARE(dialog.LastOutcome(), shell::RunOutcome::kSucceeded);
  }
};

QTEST_MAIN(TonecastDialogTest)
#include "tonecast_dialog_test.moc"
