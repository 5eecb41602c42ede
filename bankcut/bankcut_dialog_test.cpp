// The bankcut dialog, offscreen: its table, keyboard, browse button and runs.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "bankcut/bankcut_dialog.h"
#include "shell/dialog/dialog_font.h"
#include "shell/dialog/dialog_test_support.h"
#include "shell/test_folder.h"

using shell::FakeUser;
using shell::Click;
using shell::MainDialog;
using shell::SetText;
using shell::Text;
using shell::MessageIcon;

namespace {

QString ButtonText(const MainDialog& dialog, int id) {
  return qobject_cast<QPushButton*>(dialog.Control(id))->text();
}

}  // namespace

class BankcutDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void FreshDialogShowsTheTable() {
    FakeUser user;
    MainDialog dialog(bankcut::DialogProgram(), user.Hooks());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("bankcut"));
    QVERIFY(!dialog.windowIcon().isNull());
    QCOMPARE(Text(dialog, shell::kFileFieldId), QString());
    QCOMPARE(ButtonText(dialog, shell::kBrowseButtonId), QStringLiteral("参照"));
    QCOMPARE(ButtonText(dialog, shell::kActionButtonId), QStringLiteral("分割"));
    QCOMPARE(ButtonText(dialog, shell::kExitButtonId), QStringLiteral("終了"));
    QCOMPARE(qobject_cast<QLabel*>(dialog.ControlsInOrder().back())->text(), QStringLiteral("BINファイル"));
    // The browse button is 20 units high here, 22 in tonecast.
    const shell::DialogBaseUnits base = shell::BaseUnitsOf(dialog.font());
    QCOMPARE(dialog.Control(shell::kBrowseButtonId)->height(), shell::VerticalPixels(20, base));
  }

  void TabWalksTheTable() { shell::CheckTabWalk(bankcut::DialogProgram(), {1000, 1001, 1002, 1003, 1000}); }

  void TextsFitAndNothingOverlaps() { shell::CheckLayoutIsClean(bankcut::DialogProgram()); }

  void EnterAndEscape_data() {
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<int>("runs");
    QTest::newRow("Enter in the file field ends without a run") << 1000 << int(Qt::Key_Return) << true << 0;
    QTest::newRow("Escape ends") << 1000 << int(Qt::Key_Escape) << true << 0;
    QTest::newRow("Enter on split runs") << 1002 << int(Qt::Key_Return) << false << 1;
  }
  void EnterAndEscape() {
    QFETCH(int, focus);
    QFETCH(int, key);
    QFETCH(bool, ends);
    QFETCH(int, runs);
    FakeUser user;
    MainDialog dialog(bankcut::DialogProgram(), user.Hooks());
    QVERIFY(shell::ShowAndActivate(dialog));
    dialog.Control(focus)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(dialog.Control(focus), Qt::Key(key));
    QCOMPARE(!dialog.isVisible(), ends);
    QCOMPARE(dialog.RunsStarted(), runs);
  }

  void BrowseConfirmAndCancel() {
    shell::CheckBrowseConfirmAndCancel(bankcut::DialogProgram(), "mov.bin", QStringLiteral("BIN File  （ *.bin ）"));
  }

  void SplitWithAWrongNameWarns() {
    FakeUser user;
    MainDialog dialog(bankcut::DialogProgram(), user.Hooks());
    qobject_cast<QLineEdit*>(dialog.Control(shell::kFileFieldId))->setText(QStringLiteral("/data/movie.bin"));
    QTest::mouseClick(dialog.Control(shell::kActionButtonId), Qt::LeftButton);
    QCOMPARE(int(user.messages.size()), 1);
    QCOMPARE(user.messages[0].caption, QStringLiteral("bankcut"));
    QCOMPARE(user.messages[0].text, QStringLiteral("ＭＯＶ．ＢＩＮファイルを指定して下さい"));
    QCOMPARE(user.messages[0].icon, MessageIcon::kWarning);
  }

  void BrowsedStreamsAreSplit() {
    shell::CurrentFolderGuard keep_folder;
    shell::TestFolder folder;
    folder.Write("mov.bin", std::vector<uint8_t>(1000, 7));
    folder.Write("wav.bin", std::vector<uint8_t>(300, 128));
    folder.Write("IDX00.DAT", std::vector<uint8_t>{4, 0xA4, 0x12, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    FakeUser user;
    MainDialog dialog(bankcut::DialogProgram(), user.Hooks());
    user.next_choice = shell::ToQ(folder.path() / "mov.bin");
    QTest::mouseClick(dialog.Control(shell::kBrowseButtonId), Qt::LeftButton);
    QTest::mouseClick(dialog.Control(shell::kActionButtonId), Qt::LeftButton);
    QCOMPARE(int(user.messages.size()), 1);
    QCOMPARE(user.messages[0].text, QStringLiteral("終了しました"));
    QCOMPARE(user.messages[0].icon, MessageIcon::kNone);
    QCOMPARE(int(folder.Read("mov00.BIN").size()), 1000);
    QCOMPARE(int(folder.Read("wav00.BIN").size()), 300);
    QCOMPARE(int(folder.Read("IDX00.DAT")[4]), 1);
  }
};

QTEST_MAIN(BankcutDialogTest)
#include "bankcut_dialog_test.moc"
