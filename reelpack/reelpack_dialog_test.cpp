// The reelpack dialog, offscreen: its table, combo box, keyboard, browse
// button, checks of the settings and runs with the progress window.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <random>

#include "reelpack/movie_format.h"
#include "reelpack/reelpack_controls.h"
#include "reelpack/reelpack_dialog.h"
#include "reelpack/test_frames.h"
#include "shell/dialog/dialog_test_support.h"
#include "shell/test_folder.h"

using shell::FakeUser;
using shell::Click;
using shell::MainDialog;
using shell::SetText;
using shell::Text;
using shell::MessageIcon;

namespace {

constexpr int kWindowWidth = 32;
constexpr int kWindowHeight = 16;
constexpr int kFrames = 3;

QComboBox* Combo(const MainDialog& dialog) { return qobject_cast<QComboBox*>(dialog.Control(reelpack::kOptimisationBox)); }

// run0000.s05 … run0002.s05 with changing windows.
void WriteFrames(const shell::TestFolder& folder) {
  const reelpack::WindowGeometry geometry = reelpack::MakeWindowGeometry(kWindowWidth, kWindowHeight);
  std::mt19937 rng(5);
  std::vector<uint8_t> window = reelpack::testing::RandomWindow(geometry, rng, 6);
  for (int n = 0; n < kFrames; ++n) {
    folder.Write("run000" + std::to_string(n) + ".s05", reelpack::testing::MakeS05(geometry, window));
    window = reelpack::testing::Changed(window, rng, 30, 6);
  }
}

// The series chosen with the browse button, all frames, a small window.
void ChooseFrames(MainDialog& dialog, FakeUser& user, const shell::TestFolder& folder) {
  user.next_choice = shell::ToQ(folder.path() / "run0042.s05");
  Click(dialog, shell::kBrowseButtonId);
  SetText(dialog, reelpack::kEndNumberField, QString::number(kFrames - 1));
  SetText(dialog, reelpack::kWidthField, QString::number(kWindowWidth));
  SetText(dialog, reelpack::kHeightField, QString::number(kWindowHeight));
}

}  // namespace

class ReelpackDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void FreshDialogShowsTheDefaults() {
    FakeUser user;
    MainDialog dialog(reelpack::DialogProgram(), user.Hooks());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("reelpack"));
    QVERIFY(!dialog.windowIcon().isNull());
    QCOMPARE(Text(dialog, shell::kFileFieldId), QString());
    QCOMPARE(Text(dialog, reelpack::kEndNumberField), QStringLiteral("0"));
    QCOMPARE(Text(dialog, reelpack::kWidthField), QStringLiteral("184"));
    QCOMPARE(Text(dialog, reelpack::kHeightField), QStringLiteral("138"));
    QComboBox* combo = Combo(dialog);
    QVERIFY(combo->isEditable());
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    QCOMPARE(items, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    QCOMPARE(combo->currentText(), QStringLiteral("3"));
    QCOMPARE(dialog.SelectedItem(reelpack::kOptimisationBox), 2);
    QStringList labels;
    for (QWidget* widget : dialog.ControlsInOrder()) {
      if (auto* label = qobject_cast<QLabel*>(widget)) labels << label->text();
    }
    QCOMPARE(labels, QStringList({"S05ファイル", "終了番号", "最適化", "横幅 X", "縦幅 Y"}));
  }

  void TabWalksTheTable() { shell::CheckTabWalk(reelpack::DialogProgram(), {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1000}); }

  void TextsFitAndNothingOverlaps() { shell::CheckLayoutIsClean(reelpack::DialogProgram()); }

  // Only a selected list item counts; typed text selects the item it equals.
  void OptimisationComesFromTheSelectedItem_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("selected");
    QTest::newRow("an item's text") << "7" << 6;
    QTest::newRow("the last item") << "10" << 9;
    QTest::newRow("not an item") << "11" << -1;
    QTest::newRow("letters") << "abc" << -1;
  }
  void OptimisationComesFromTheSelectedItem() {
    QFETCH(QString, typed);
    QFETCH(int, selected);
    FakeUser user;
    MainDialog dialog(reelpack::DialogProgram(), user.Hooks());
    QVERIFY(shell::ShowAndActivate(dialog));
    QComboBox* combo = Combo(dialog);
    combo->setFocus();
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), typed);
    QCOMPARE(combo->currentText(), typed);
    QCOMPARE(dialog.SelectedItem(reelpack::kOptimisationBox), selected);
    QCOMPARE(combo->count(), 10);  // nothing typed is added to the list
  }

  void EnterAndEscapeDoNothing_data() {
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("key");
    QTest::newRow("Enter in the file field") << 1000 << int(Qt::Key_Return);
    QTest::newRow("Enter in the combo box") << 1005 << int(Qt::Key_Return);
    QTest::newRow("Enter on convert") << 1002 << int(Qt::Key_Return);
    QTest::newRow("Enter on exit") << 1003 << int(Qt::Key_Return);
    QTest::newRow("Escape in the height field") << 1007 << int(Qt::Key_Escape);
    QTest::newRow("Escape on exit") << 1003 << int(Qt::Key_Escape);
  }
  void EnterAndEscapeDoNothing() {
    QFETCH(int, focus);
    QFETCH(int, key);
    FakeUser user;
    MainDialog dialog(reelpack::DialogProgram(), user.Hooks());
    QVERIFY(shell::ShowAndActivate(dialog));
    dialog.Control(focus)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(dialog.focusWidget(), Qt::Key(key));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.RunsStarted(), 0);
    QCOMPARE(int(user.messages.size()), 0);
    QCOMPARE(Combo(dialog)->count(), 10);
  }

  void BrowseConfirmAndCancel() {
    shell::CheckBrowseConfirmAndCancel(reelpack::DialogProgram(), "run0000.S05", QStringLiteral("S05 File  （ *.S05 ）"));
  }

  void BadSettingsWarn_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("message");
    QTest::newRow("end beyond 7999") << "run0000.s05" << "8000" << "184" << "138" << "終了番号が範囲を超えています";
    QTest::newRow("odd width") << "run0000.s05" << "0" << "185" << "138" << "横幅が２の倍数ではありません";
    QTest::newRow("wide") << "run0000.s05" << "0" << "258" << "138" << "横幅が範囲外です";
    QTest::newRow("low") << "run0000.s05" << "0" << "184" << "15" << "縦幅が範囲外です";
    QTest::newRow("not an S05 file") << "run0000.bmp" << "0" << "184" << "138" << "Ｓ０５ファイルを指定して下さい";
    QTest::newRow("name too short") << "a.s05" << "0" << "184" << "138" << "ファイル名が正しくありません";
  }
  void BadSettingsWarn() {
    QFETCH(QString, file);
    QFETCH(QString, end);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, message);
    FakeUser user;
    MainDialog dialog(reelpack::DialogProgram(), user.Hooks());
    SetText(dialog, shell::kFileFieldId, file);
    SetText(dialog, reelpack::kEndNumberField, end);
    SetText(dialog, reelpack::kWidthField, width);
    SetText(dialog, reelpack::kHeightField, height);
    Click(dialog, shell::kActionButtonId);
    QCOMPARE(int(user.messages.size()), 1);
    QCOMPARE(user.messages[0].caption, QStringLiteral("reelpack"));
    QCOMPARE(user.messages[0].text, message);
    QCOMPARE(user.messages[0].icon, MessageIcon::kWarning);
    QVERIFY(dialog.Port().CurrentProgressWindow() == nullptr);
  }

  // mov.bin and IDX00.DAT land in the folder the browse button moved to.
  void BrowsedSeriesIsBuilt() {
    shell::CurrentFolderGuard keep_folder;
    shell::TestFolder folder;
    WriteFrames(folder);
    FakeUser user;
    MainDialog dialog(reelpack::DialogProgram(), user.Hooks());
    ChooseFrames(dialog, user, folder);
    Click(dialog, shell::kActionButtonId);
    QCOMPARE(int(user.messages.size()), 1);
    QVERIFY2(user.messages[0].text.endsWith(QStringLiteral("コマ作成できました")), qPrintable(user.messages[0].text));
    QCOMPARE(user.messages[0].icon, MessageIcon::kNone);
    QVERIFY(folder.Has("mov.bin"));
    const std::vector<uint8_t> index = folder.Read("IDX00.DAT");
    const int kept = user.messages[0].text.section(QStringLiteral("コマ"), 0, 0).toInt();
    QCOMPARE(int(index.size()), 5 * kept + 10);
    QCOMPARE(int(index[0]), (128 - kWindowWidth / 2) / 8);  // the window's column
  }

  // Every clock reading moves 150 ms on, so every checkpoint acts and pumps.
  void ProgressTextFollowsTheTrials() {
    shell::CurrentFolderGuard keep_folder;
    shell::TestFolder folder;
    WriteFrames(folder);
    FakeUser user;
    user.step_ms = 150;
    MainDialog dialog(reelpack::DialogProgram(), user.Hooks());
    ChooseFrames(dialog, user, folder);
    QStringList texts;
    user.on_pump = [&] {
      if (shell::ProgressWindow* window = dialog.Port().CurrentProgressWindow()) texts << window->Text();
      if (user.pumps == 5) Click(dialog, shell::kActionButtonId);  // ignored while the run is busy
    };
    Click(dialog, shell::kActionButtonId);
    QVERIFY2(texts.size() > kFrames, qPrintable(texts.join(QLatin1Char(','))));
    QCOMPARE(texts.front(), QStringLiteral("進行度0.0000%"));
    // The share done grows with every refresh and stays below 100 %.
    double previous = -1;
    for (const QString& text : texts) {
      QVERIFY2(text.startsWith(QStringLiteral("進行度")) && text.endsWith(QLatin1Char('%')), qPrintable(text));
      const double percent = text.mid(3, text.size() - 4).toDouble();
      QVERIFY2(percent > previous && percent < 100.0, qPrintable(text));
      previous = percent;
    }
    QVERIFY2(previous > 100.0 * (kFrames - 1) / kFrames, qPrintable(texts.back()));  // the last frame was reached
    QCOMPARE(dialog.RunsStarted(), 1);
    QCOMPARE(int(user.messages.size()), 1);
    QVERIFY(user.LastText().endsWith(QStringLiteral("コマ作成できました")));
  }

  // Cancel or Exit during the encoding: stopped at the next checkpoint with
  // "中止しました", no file written, the dialog stays.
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
    MainDialog dialog(reelpack::DialogProgram(), user.Hooks());
    QVERIFY(shell::ShowAndActivate(dialog));
    ChooseFrames(dialog, user, folder);
    int pumps_at_cancel = 0;
    user.on_pump = [&] {
      if (user.pumps != 3) return;
      pumps_at_cancel = user.pumps;
      if (how == "cancel") QTest::mouseClick(dialog.Port().CurrentProgressWindow()->CancelButton(), Qt::LeftButton);
      if (how == "exit") Click(dialog, shell::kExitButtonId);
      QVERIFY(dialog.Port().CurrentProgressWindow() == nullptr);
    };
    Click(dialog, shell::kActionButtonId);
    QCOMPARE(user.pumps, pumps_at_cancel);  // the next checkpoint stopped without pumping
    QCOMPARE(int(user.messages.size()), 1);
    QCOMPARE(user.messages[0].text, QStringLiteral("中止しました"));
    QCOMPARE(user.messages[0].icon, MessageIcon::kNone);
    QVERIFY(!folder.Has("mov.bin"));
    QVERIFY(!folder.Has("IDX00.DAT"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.RunTool().progress.job_busy, 0);
    Click(dialog, shell::kExitButtonId);  // idle again: exit ends the dialog
    QVERIFY(!dialog.isVisible());
  }

  void ClosingDuringARunEndsTheProgram() {
    shell::CurrentFolderGuard keep_folder;
    shell::TestFolder folder;
    WriteFrames(folder);
    FakeUser user;
    user.step_ms = 150;
    MainDialog dialog(reelpack::DialogProgram(), user.Hooks());
    ChooseFrames(dialog, user, folder);
    user.on_pump = [&] {
      if (user.pumps == 2) dialog.close();
    };
    QTimer::singleShot(0, &dialog, [&] { Click(dialog, shell::kActionButtonId); });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(user.LastText(), QStringLiteral("中止しました"));
    QVERIFY(!folder.Has("mov.bin"));
  }
};

QTEST_MAIN(ReelpackDialogTest)
#include "reelpack_dialog_test.moc"
