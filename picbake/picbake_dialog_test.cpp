// The picbake dialog, offscreen: its table, radio groups, keyboard, browse
// button, checks of the settings and runs with the progress window.
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "picbake/picbake_controls.h"
#include "picbake/picbake_dialog.h"
#include "samplegen/samplegen.h"
#include "shell/dialog/dialog_test_support.h"
#include "shell/test_folder.h"

using shell::FakeUser;
using shell::Click;
using shell::MainDialog;
using shell::SetText;
using shell::Text;
using shell::MessageIcon;

namespace {

constexpr int kFrameWidth = 48;
constexpr int kFrameHeight = 32;
constexpr int kFrames = 6;

// clip0000.bmp … clip0005.bmp, small frames of the sample movie.
void WriteFrames(const shell::TestFolder& folder) {
  for (int n = 0; n < kFrames; ++n) {
    folder.Write("clip000" + std::to_string(n) + ".bmp",
                 samplegen::EncodeBmp(kFrameWidth, kFrameHeight,
                                      samplegen::SamplePicture(n, kFrameWidth, kFrameHeight)));
  }
}

// A dialog on the frames of `folder`, chosen with the browse button, all frames in range.
void ChooseFrames(MainDialog& dialog, FakeUser& user, const shell::TestFolder& folder) {
  user.next_choice = shell::ToQ(folder.path() / "clip0003.bmp");
  Click(dialog, shell::kBrowseButtonId);
  SetText(dialog, picbake::kEndField, QString::number(kFrames - 1));
}

std::vector<std::string> S05Written(const shell::TestFolder& folder) {
  std::vector<std::string> names;
  for (const std::string& name : folder.Entries()) {
    if (name.ends_with(".S05")) names.push_back(name);
  }
  return names;
}

}  // namespace

class PicbakeDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void FreshDialogShowsTheDefaults() {
    FakeUser user;
    MainDialog dialog(picbake::DialogProgram(), user.Hooks());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("picbake"));
    QVERIFY(!dialog.windowIcon().isNull());
    QCOMPARE(Text(dialog, shell::kFileFieldId), QString());
    QCOMPARE(Text(dialog, picbake::kStartField), QStringLiteral("0"));
    QCOMPARE(Text(dialog, picbake::kEndField), QStringLiteral("0"));
    QCOMPARE(Text(dialog, picbake::kOffsetField), QStringLiteral("0"));
    QList<int> checked;
    for (int id = 1007; id <= 1016; ++id) {
      if (dialog.IsChecked(id)) checked << id;
    }
    QCOMPARE(checked, (QList<int>{1008, 1009, 1014}));  // 使用, A, 1
    QStringList texts;
    for (QWidget* widget : dialog.ControlsInOrder()) {
      if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
      if (auto* box = qobject_cast<QGroupBox*>(widget)) texts << box->title();
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
    }
    QCOMPARE(texts.join(QLatin1Char('|')),
             QStringLiteral("BMPファイル|参照|変換|終了|開始番号|終了番号|オフセット|中間色|不使用|使用|色作成|A|B|C|D|"
                            "連続画像判定（数値差判定）|0|1|2|∞"));
  }

  // Radio buttons are no tab stops.
  void TabWalksTheTable() { shell::CheckTabWalk(picbake::DialogProgram(), {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1000}); }

  void TextsFitAndNothingOverlaps() { shell::CheckLayoutIsClean(picbake::DialogProgram()); }

  // The arrow keys move the check and the focus within a group, round its end.
  void ArrowsMoveWithinAGroup_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("A right") << 1009 << int(Qt::Key_Right) << 1010;
    QTest::newRow("B down") << 1010 << int(Qt::Key_Down) << 1011;
    QTest::newRow("D down wraps to A") << 1012 << int(Qt::Key_Down) << 1009;
    QTest::newRow("A up wraps to D") << 1009 << int(Qt::Key_Up) << 1012;
    QTest::newRow("使用 down stays in its group") << 1008 << int(Qt::Key_Down) << 1007;
    QTest::newRow("∞ right wraps to 0") << 1016 << int(Qt::Key_Right) << 1013;
  }
  void ArrowsMoveWithinAGroup() {
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    FakeUser user;
    MainDialog dialog(picbake::DialogProgram(), user.Hooks());
    QVERIFY(shell::ShowAndActivate(dialog));
    Click(dialog, from);
    QCOMPARE(dialog.focusWidget(), dialog.Control(from));
    QTest::keyClick(dialog.Control(from), Qt::Key(key));
    QCOMPARE(dialog.focusWidget(), dialog.Control(to));
    QVERIFY(dialog.IsChecked(to));
    QVERIFY(!dialog.IsChecked(from));
  }

  void EnterAndEscapeDoNothing_data() {
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("key");
    QTest::newRow("Enter in the file field") << 1000 << int(Qt::Key_Return);
    QTest::newRow("keypad Enter in a number field") << 1005 << int(Qt::Key_Enter);
    QTest::newRow("Enter on convert") << 1002 << int(Qt::Key_Return);
    QTest::newRow("Enter on exit") << 1003 << int(Qt::Key_Return);
    QTest::newRow("Enter on browse") << 1001 << int(Qt::Key_Return);
    QTest::newRow("Escape in the file field") << 1000 << int(Qt::Key_Escape);
    QTest::newRow("Escape on a radio button") << 1009 << int(Qt::Key_Escape);
  }
  void EnterAndEscapeDoNothing() {
    QFETCH(int, focus);
    QFETCH(int, key);
    FakeUser user;
    MainDialog dialog(picbake::DialogProgram(), user.Hooks());
    QVERIFY(shell::ShowAndActivate(dialog));
    dialog.Control(focus)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(dialog.Control(focus), Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.RunsStarted(), 0);
    QCOMPARE(int(user.filters_seen.size()), 0);
    QCOMPARE(int(user.messages.size()), 0);
  }

  void BrowseConfirmAndCancel() {
    shell::CheckBrowseConfirmAndCancel(picbake::DialogProgram(), "clip0000.bmp", QStringLiteral("BMP File  （ *.bmp ）"));
  }

  void BadSettingsWarn_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("message");
    QTest::newRow("end beyond 9999") << "clip0000.bmp" << "0" << "10000" << "0" << "開始・終了番号を正しく指定して下さい";
    QTest::newRow("start after end") << "clip0000.bmp" << "8" << "7" << "0" << "開始・終了番号を正しく指定して下さい";
    QTest::newRow("offset too far") << "clip0000.bmp" << "0" << "1" << "7999" << "オフセットが範囲を超えています";
    QTest::newRow("not a bitmap") << "clip0000.png" << "0" << "0" << "0" << "ＢＭＰファイルを指定して下さい";
    QTest::newRow("name too short") << "a.bmp" << "0" << "0" << "0" << "ファイル名が正しくありません";
  }
  void BadSettingsWarn() {
    QFETCH(QString, file);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, offset);
    QFETCH(QString, message);
    FakeUser user;
    MainDialog dialog(picbake::DialogProgram(), user.Hooks());
    SetText(dialog, shell::kFileFieldId, file);
    SetText(dialog, picbake::kStartField, start);
    SetText(dialog, picbake::kEndField, end);
    SetText(dialog, picbake::kOffsetField, offset);
    Click(dialog, shell::kActionButtonId);
    QCOMPARE(int(user.messages.size()), 1);
    QCOMPARE(user.messages[0].caption, QStringLiteral("picbake"));
    QCOMPARE(user.messages[0].text, message);
    QCOMPARE(user.messages[0].icon, MessageIcon::kWarning);
    QCOMPARE(dialog.RunTool().progress.job_busy, 0);
  }

  // Outputs land in the folder the browse button moved to, numbered from the offset.
  void BrowsedSeriesIsConverted() {
    shell::CurrentFolderGuard keep_folder;
    shell::TestFolder folder;
    WriteFrames(folder);
    FakeUser user;
    MainDialog dialog(picbake::DialogProgram(), user.Hooks());
    ChooseFrames(dialog, user, folder);
    SetText(dialog, picbake::kStartField, QStringLiteral("2"));
    SetText(dialog, picbake::kEndField, QStringLiteral("4"));
    SetText(dialog, picbake::kOffsetField, QStringLiteral("10"));
    Click(dialog, 1011);  // colour mode C
    Click(dialog, 1016);  // no scene limit
    Click(dialog, shell::kActionButtonId);
    QCOMPARE(int(user.messages.size()), 1);
    QCOMPARE(user.messages[0].text, QStringLiteral("終了しました"));
    QCOMPARE(user.messages[0].icon, MessageIcon::kNone);
    QCOMPARE(S05Written(folder), (std::vector<std::string>{"0010.S05", "0011.S05", "0012.S05"}));
    QVERIFY(folder.Has("TES_0012.bmp"));
    QCOMPARE(int(folder.Read("0010.S05").size()), 30375);
  }

  // Every clock reading moves 150 ms on, so every checkpoint acts and pumps.
  void ProgressTextFollowsTheFrames() {
    shell::CurrentFolderGuard keep_folder;
    shell::TestFolder folder;
    WriteFrames(folder);
    FakeUser user;
    user.step_ms = 150;
    MainDialog dialog(picbake::DialogProgram(), user.Hooks());
    ChooseFrames(dialog, user, folder);
    QStringList texts;
    bool window_seen = true;
    user.on_pump = [&] {
      shell::ProgressWindow* window = dialog.Port().CurrentProgressWindow();
      window_seen = window_seen && window != nullptr && window->isVisible();
      if (window) texts << window->Text();
      Click(dialog, shell::kActionButtonId);  // ignored while the run is busy
    };
    Click(dialog, shell::kActionButtonId);
    QVERIFY(window_seen);
    QCOMPARE(texts.size(), kFrames);
    QCOMPARE(texts[0], QStringLiteral("進行度0.0000%"));
    QCOMPARE(texts[1], QStringLiteral("進行度16.6666%"));
    QCOMPARE(texts[5], QStringLiteral("進行度83.3333%"));
    QCOMPARE(dialog.RunsStarted(), 1);
    QCOMPARE(int(user.messages.size()), 1);
    QCOMPARE(user.LastText(), QStringLiteral("終了しました"));
    QVERIFY(dialog.Port().CurrentProgressWindow() == nullptr);
    QCOMPARE(int(S05Written(folder).size()), kFrames);
  }

  // Cancel or Exit at the second checkpoint: the frame under way is finished
  // and the run stops at the next checkpoint, keeping what it wrote.
  void CancelAndExitStopTheRun_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("キャンセル") << "cancel";
    QTest::newRow("終了") << "exit";
  }
  void CancelAndExitStopTheRun() {
    QFETCH(QString, how);
    shell::CurrentFolderGuard keep_folder;
    shell::TestFolder folder;
    WriteFrames(folder);
    FakeUser user;
    user.step_ms = 150;
    MainDialog dialog(picbake::DialogProgram(), user.Hooks());
    QVERIFY(shell::ShowAndActivate(dialog));
    ChooseFrames(dialog, user, folder);
    user.on_pump = [&] {
      if (user.pumps != 2) return;
      if (how == "cancel") QTest::mouseClick(dialog.Port().CurrentProgressWindow()->CancelButton(), Qt::LeftButton);
      if (how == "exit") Click(dialog, shell::kExitButtonId);
    };
    Click(dialog, shell::kActionButtonId);
    QCOMPARE(int(user.messages.size()), 1);
    QCOMPARE(user.messages[0].text, QStringLiteral("中止しました"));
    QCOMPARE(user.messages[0].icon, MessageIcon::kNone);
    QCOMPARE(user.messages[0].caption, QStringLiteral("picbake"));
    QCOMPARE(S05Written(folder), (std::vector<std::string>{"0000.S05", "0001.S05", "0002.S05"}));
    QVERIFY(folder.Has("TES_0002.bmp"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.RunTool().progress.job_busy, 0);
    QCOMPARE(dialog.LastOutcome(), shell::RunOutcome::kCancelled);
    Click(dialog, shell::kExitButtonId);  // idle again: exit ends the dialog
    QVERIFY(!dialog.isVisible());
  }

  // Closing the dialog during a run cancels it; the modal loop (and with it
  // the program) ends once the run has shown "中止しました".
  void ClosingDuringARunEndsTheProgram() {
    shell::CurrentFolderGuard keep_folder;
    shell::TestFolder folder;
    WriteFrames(folder);
    FakeUser user;
    user.step_ms = 150;
    MainDialog dialog(picbake::DialogProgram(), user.Hooks());
    ChooseFrames(dialog, user, folder);
    user.on_pump = [&] {
      if (user.pumps == 1) dialog.close();
    };
    QTimer::singleShot(0, &dialog, [&] { Click(dialog, shell::kActionButtonId); });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(user.LastText(), QStringLiteral("中止しました"));
    QCOMPARE(int(S05Written(folder).size()), 2);
  }
};

QTEST_MAIN(PicbakeDialogTest)
#include "picbake_dialog_test.moc"
