// The dialog frame, offscreen: dialog units, the file chooser's filter, the
// display check, the progress window and message boxes, and the handlers
// that cancel a long run (with a run of its own that only counts units).
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "shell/dialog/dialog_font.h"
#include "shell/dialog/dialog_program.h"
#include "shell/dialog/dialog_test_support.h"
#include "shell/dialog/file_chooser.h"
#include "shell/dialog/snapshot.h"
#include "shell/progress.h"
#include "shell/test_folder.h"

using shell::FakeUser;
using shell::MainDialog;
using shell::MessageIcon;

namespace {

// A program whose run works through kUnits units with a checkpoint after
// each, the way the long runs do.
constexpr int kUnits = 10;
int g_units_done = 0;

constexpr shell::ControlSpec kLongControls[] = {
    {shell::kFileFieldId, shell::ControlKind::kEdit, "", 20, 20, 100, 22},
    {shell::kBrowseButtonId, shell::ControlKind::kPushButton, "参照", 130, 20, 40, 22},
    {shell::kActionButtonId, shell::ControlKind::kPushButton, "変換", 20, 60, 40, 24},
    {shell::kExitButtonId, shell::ControlKind::kPushButton, "終了", 130, 60, 40, 24},
};
constexpr shell::DialogSpec kLongDialog = {
    .caption = "longrun",
    .width = 181,
    .height = 101,
    .controls = kLongControls,
    .filter = {"BMP File  （ *.bmp ）", "*.bmp", "bmp"},
    .keyboard = shell::KeyboardStyle::kIgnoreEnterEscape,
    .icon = shell::IconKind::kPicture,
    .long_runs = true,
    .work_capacity = 16,
};

shell::RunOutcome CountUnits(const MainDialog&, shell::Tool& tool) {
  if (tool.progress.job_busy) return shell::RunOutcome::kIgnored;
  g_units_done = 0;
  shell::StartProgress(tool);
  for (int unit = 0; unit < kUnits; ++unit) {
    ++g_units_done;
    if (!shell::ProgressCheckpoint(tool, 100.0 * unit / kUnits)) return shell::RunOutcome::kCancelled;
  }
  shell::FinishProgress(tool);
  tool.port.ShowMessage("終了しました", MessageIcon::kNone);
  tool.progress.job_busy = 0;
  return shell::RunOutcome::kSucceeded;
}

shell::DialogProgram LongProgram() { return {&kLongDialog, CountUnits}; }

QPushButton* Button(const MainDialog& dialog, int id) { return qobject_cast<QPushButton*>(dialog.Control(id)); }

}  // namespace

class ShellDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void DialogUnitsFollowTheBaseUnits_data() {
    QTest::addColumn<int>("average_width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    QTest::newRow("9 pt gothic, picbake width") << 6 << 12 << 261 << 392 << 392;
    QTest::newRow("9 pt gothic, picbake height") << 6 << 12 << 190 << 285 << 285;
    QTest::newRow("rounded to the nearest pixel") << 7 << 13 << 15 << 26 << 24;
    QTest::newRow("zero") << 6 << 12 << 0 << 0 << 0;
  }
  void DialogUnitsFollowTheBaseUnits() {
    QFETCH(int, average_width);
    QFETCH(int, height);
    QFETCH(int, units);
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    const shell::DialogBaseUnits base{average_width, height};
    QCOMPARE(shell::HorizontalPixels(units, base), horizontal);
    QCOMPARE(shell::VerticalPixels(units, base), vertical);
  }

  void AverageWidthIsTheRoundedMeanOf52Letters() {
    QCOMPARE(shell::AverageCharacterWidth(312), 6);
    QCOMPARE(shell::AverageCharacterWidth(337), 6);
    QCOMPARE(shell::AverageCharacterWidth(338), 7);
  }

  void DialogFontIsAJapaneseGothicAt9Points() {
    const QFont font = shell::DialogFont(shell::kMainDialogPoints);
    QCOMPARE(font.pointSize(), 9);
    QVERIFY2(QFontMetrics(font).inFont(QChar(0x5909)), qPrintable(font.family()));  // 変
  }

  void FilterPatternIgnoresLetterCase_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    QTest::newRow("small") << "*.bmp" << "clip0000.bmp" << true;
    QTest::newRow("capitals") << "*.bmp" << "CLIP0000.BMP" << true;
    QTest::newRow("mixed") << "*.S05" << "0001.s05" << true;
    QTest::newRow("digits stay") << "*.S05" << "0001.sO5" << false;
    QTest::newRow("other extension") << "*.wav" << "track.wave" << false;
  }
  void FilterPatternIgnoresLetterCase() {
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    const QString wildcard = shell::CaseInsensitivePattern(pattern.toStdString());
    const QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(wildcard));
    QCOMPARE(expression.match(name).hasMatch(), matches);
  }

  void FileDialogShowsTheDescriptionAndAddsTheExtension() {
    shell::TestFolder folder;
    QWidget owner;
    const shell::BrowseFilter filter{"S05 File  （ *.S05 ）", "*.s05", "S05"};
    std::unique_ptr<QFileDialog> dialog(shell::MakeFileDialog(&owner, filter));
    QCOMPARE(dialog->parentWidget(), &owner);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("S05 File （ *.S05 ） (*.[sS]05)")});
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types != nullptr);
    QCOMPARE(types->count(), 1);
    QCOMPARE(types->itemText(0), QStringLiteral("S05 File  （ *.S05 ）"));
    dialog->setDirectory(shell::ToQ(folder.path()));
    dialog->selectFile(QStringLiteral("run0000"));
    QCOMPARE(dialog->selectedFiles(), QStringList{shell::ToQ(folder.path() / "run0000.S05")});
    dialog->selectFile(QStringLiteral("run0000.s05"));
    QCOMPARE(dialog->selectedFiles(), QStringList{shell::ToQ(folder.path() / "run0000.s05")});
  }

  void DisplayIsJudgedFromTheEnvironment_data() {
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<bool>("available");
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << false;
    QTest::newRow("empty DISPLAY") << QByteArray("") << QByteArray() << QByteArray() << false;
    QTest::newRow("X display") << QByteArray(":0") << QByteArray() << QByteArray() << true;
    QTest::newRow("Wayland") << QByteArray() << QByteArray("wayland-0") << QByteArray() << true;
    QTest::newRow("offscreen") << QByteArray() << QByteArray() << QByteArray("offscreen") << true;
    QTest::newRow("xcb without DISPLAY") << QByteArray() << QByteArray("wayland-0") << QByteArray("xcb") << false;
    QTest::newRow("wayland without socket") << QByteArray(":0") << QByteArray() << QByteArray("wayland") << false;
  }
  void DisplayIsJudgedFromTheEnvironment() {
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, platform);
    QFETCH(bool, available);
    auto value = [](const QByteArray& text) { return text.isNull() ? nullptr : text.constData(); };
    QCOMPARE(shell::DisplayAvailable(value(display), value(wayland), value(platform)), available);
  }

  void SnapshotFieldsAreParsed() {
    const auto fields = shell::ParseSnapshotFields(QStringLiteral("1000=/a/b=c.bmp;junk;x=1;1005=9;"));
    QCOMPARE(int(fields.size()), 2);
    QCOMPARE(fields[0].first, 1000);
    QCOMPARE(fields[0].second, QStringLiteral("/a/b=c.bmp"));
    QCOMPARE(fields[1].first, 1005);
    QCOMPARE(fields[1].second, QStringLiteral("9"));
  }

  // The real message box: owned by the dialog, program name as caption, OK alone.
  void MessageBoxIsOwnedAndCaptioned_data() {
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("expected");
    QTest::newRow("warning") << int(MessageIcon::kWarning) << int(QMessageBox::Warning);
    QTest::newRow("none") << int(MessageIcon::kNone) << int(QMessageBox::NoIcon);
  }
  void MessageBoxIsOwnedAndCaptioned() {
    QFETCH(int, icon);
    QFETCH(int, expected);
    QWidget owner;
    shell::ProgressState progress;
    shell::QtPort port(&owner, QStringLiteral("tonecast"), {});
    port.Bind(progress);
    QMessageBox* seen = nullptr;
    QString caption, text;
    int seen_icon = -1;
    QMessageBox::StandardButtons buttons;
    QTimer::singleShot(0, [&] {
      seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (seen == nullptr) return;
      caption = seen->windowTitle();
      text = seen->text();
      seen_icon = seen->icon();
      buttons = seen->standardButtons();
      QCOMPARE(seen->parentWidget(), &owner);
      seen->accept();
    });
    port.ShowMessage("終了しました", MessageIcon(icon));
    QVERIFY(seen != nullptr);
    QCOMPARE(caption, QStringLiteral("tonecast"));
    QCOMPARE(text, QStringLiteral("終了しました"));
    QCOMPARE(seen_icon, expected);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  }

  void ProgressWindowShowsTheTable() {
    QWidget owner;
    shell::ProgressState progress;
    shell::QtPort port(&owner, QStringLiteral("picbake"), {});
    port.Bind(progress);
    port.OpenProgressWindow();
    shell::ProgressWindow* window = port.CurrentProgressWindow();
    QVERIFY(window != nullptr);
    QCOMPARE(window->parentWidget(), &owner);
    QVERIFY(!window->isModal());
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(window->CancelButton()->text(), QStringLiteral("キャンセル"));
    QCOMPARE(window->Text(), QString());
    port.RefreshProgressWindow(shell::ProgressText(100.0), 100.0);
    QCOMPARE(window->Text(), QStringLiteral("進行度100.0000%"));
    // The longest text and the button's label fit their controls.
    const QFontMetrics metrics(window->font());
    QVERIFY(metrics.horizontalAdvance(window->Text()) <= window->findChild<QLabel*>()->width());
    QVERIFY(metrics.horizontalAdvance(window->CancelButton()->text()) < window->CancelButton()->width());
  }

  // Cancel, the close box and Escape remove the window and ask for a stop;
  // a destruction asks for a stop too.
  void ProgressWindowCancels_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel button") << "cancel";
    QTest::newRow("close box") << "close";
    QTest::newRow("escape") << "escape";
    QTest::newRow("destroyed by the run's end") << "finish";
  }
  void ProgressWindowCancels() {
    QFETCH(QString, how);
    QWidget owner;
    shell::ProgressState progress;
    shell::QtPort port(&owner, QStringLiteral("picbake"), {});
    port.Bind(progress);
    port.OpenProgressWindow();
    QPointer<shell::ProgressWindow> window = port.CurrentProgressWindow();
    QVERIFY(shell::ShowAndActivate(*window));
    if (how == "cancel") QTest::mouseClick(window->CancelButton(), Qt::LeftButton);
    if (how == "close") window->close();
    if (how == "escape") QTest::keyClick(window->CancelButton(), Qt::Key_Escape);
    if (how == "finish") port.CloseProgressWindow();
    QCOMPARE(progress.cancel_requested, 1);
    QVERIFY(port.CurrentProgressWindow() == nullptr);
    QVERIFY(window.isNull() || !window->isVisible());
    QTRY_VERIFY(window.isNull());  // deleted once back in the event loop
    port.RefreshProgressWindow("進行度1.0000%", 1.0);  // no window: nothing happens
  }

  void AFreshDialogIsSizedFromTheTable() {
    FakeUser user;
    MainDialog dialog(LongProgram(), user.Hooks());
    const shell::DialogBaseUnits base = shell::BaseUnitsOf(dialog.font());
    QCOMPARE(dialog.size(), QSize(shell::HorizontalPixels(181, base), shell::VerticalPixels(101, base)));
    QCOMPARE(dialog.Control(shell::kBrowseButtonId)->geometry(),
             QRect(shell::HorizontalPixels(130, base), shell::VerticalPixels(20, base), shell::HorizontalPixels(40, base),
                   shell::VerticalPixels(22, base)));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
  }

  // Every pump of the run below is a due checkpoint: the clock moves 150 ms a reading.
  void RunRefreshesTheWindowAtCheckpoints() {
    FakeUser user;
    user.step_ms = 150;
    MainDialog dialog(LongProgram(), user.Hooks());
    QStringList seen;
    user.on_pump = [&] { seen << dialog.Port().CurrentProgressWindow()->Text(); };
    QTest::mouseClick(dialog.Control(shell::kActionButtonId), Qt::LeftButton);
    QCOMPARE(seen.size(), kUnits);
    QCOMPARE(seen.front(), QStringLiteral("進行度0.0000%"));
    QCOMPARE(seen.back(), QStringLiteral("進行度90.0000%"));
    QCOMPARE(user.LastText(), QStringLiteral("終了しました"));
    QVERIFY(dialog.Port().CurrentProgressWindow() == nullptr);
    QCOMPARE(dialog.RunTool().progress.job_busy, 0);
  }

  void FastRunNeverRefreshes() {
    FakeUser user;
    user.step_ms = 1;  // all units within 100 ms
    MainDialog dialog(LongProgram(), user.Hooks());
    QTest::mouseClick(dialog.Control(shell::kActionButtonId), Qt::LeftButton);
    QCOMPARE(user.pumps, 0);
    QCOMPARE(user.LastText(), QStringLiteral("終了しました"));
  }

  // What the user does at the third checkpoint of a run, and what follows.
  void BusyBranches_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("units");
    QTest::addColumn<bool>("dialog_ends");
    QTest::addColumn<int>("runs");
    QTest::newRow("convert again: ignored") << "convert" << "終了しました" << kUnits << false << 1;
    QTest::newRow("exit: cancels, dialog stays") << "exit" << "中止しました" << 4 << false << 1;
    QTest::newRow("close: cancels, dialog ends") << "close" << "中止しました" << 4 << true << 1;
    QTest::newRow("progress cancel") << "cancel" << "中止しました" << 4 << false << 1;
    QTest::newRow("Escape: nothing") << "escape" << "終了しました" << kUnits << false << 1;
    QTest::newRow("Enter on exit: nothing") << "enter" << "終了しました" << kUnits << false << 1;
    QTest::newRow("browse: allowed") << "browse" << "終了しました" << kUnits << false << 1;
  }
  void BusyBranches() {
    QFETCH(QString, action);
    QFETCH(QString, message);
    QFETCH(int, units);
    QFETCH(bool, dialog_ends);
    QFETCH(int, runs);
    shell::CurrentFolderGuard keep_folder;
    shell::TestFolder folder;
    FakeUser user;
    user.step_ms = 150;
    user.next_choice = shell::ToQ(folder.path() / "clip0000.bmp");
    MainDialog dialog(LongProgram(), user.Hooks());
    QVERIFY(shell::ShowAndActivate(dialog));
    user.on_pump = [&] {
      if (user.pumps != 3) return;
      if (action == "convert") QTest::mouseClick(dialog.Control(shell::kActionButtonId), Qt::LeftButton);
      if (action == "exit") QTest::mouseClick(dialog.Control(shell::kExitButtonId), Qt::LeftButton);
      if (action == "close") dialog.close();
      if (action == "cancel") dialog.Port().CurrentProgressWindow()->CancelButton()->click();
      if (action == "escape") QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
      if (action == "enter") {
        dialog.Control(shell::kExitButtonId)->setFocus();
        QTest::keyClick(dialog.Control(shell::kExitButtonId), Qt::Key_Return);
      }
      if (action == "browse") QTest::mouseClick(dialog.Control(shell::kBrowseButtonId), Qt::LeftButton);
      if (action == "exit" || action == "close" || action == "cancel") {
        QVERIFY(dialog.Port().CurrentProgressWindow() == nullptr);  // removed at once
      }
    };
    QTest::mouseClick(dialog.Control(shell::kActionButtonId), Qt::LeftButton);
    QCOMPARE(g_units_done, units);
    QCOMPARE(int(user.messages.size()), 1);
    QCOMPARE(user.LastText(), message);
    QCOMPARE(user.messages[0].icon, MessageIcon::kNone);
    QCOMPARE(!dialog.isVisible(), dialog_ends);
    QCOMPARE(dialog.RunsStarted(), runs);
    QCOMPARE(dialog.RunTool().progress.job_busy, 0);
    if (action == "browse") {
      QCOMPARE(qobject_cast<QLineEdit*>(dialog.Control(shell::kFileFieldId))->text(), *user.next_choice);
    }
    if (!dialog_ends) {
      // Idle again: exit now ends the dialog.
      QTest::mouseClick(dialog.Control(shell::kExitButtonId), Qt::LeftButton);
      QVERIFY(!dialog.isVisible());
      QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
  }

  // The modal loop ends once the run has returned when the dialog is closed during it.
  void ClosingDuringARunEndsTheModalLoopAfterTheRun() {
    FakeUser user;
    user.step_ms = 150;
    MainDialog dialog(LongProgram(), user.Hooks());
    user.on_pump = [&] {
      if (user.pumps == 2) dialog.close();
    };
    QTimer::singleShot(0, &dialog, [&] { Button(dialog, shell::kActionButtonId)->click(); });
    const int result = dialog.exec();
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(user.LastText(), QStringLiteral("中止しました"));
    QCOMPARE(g_units_done, 3);
  }

  // Destroying the dialog while a run is busy asks the run to stop.
  void DestroyingTheDialogCancels() {
    FakeUser user;
    auto dialog = std::make_unique<MainDialog>(LongProgram(), user.Hooks());
    shell::StartProgress(dialog->RunTool());
    shell::ProgressState& progress = dialog->RunTool().progress;
    QCOMPARE(progress.cancel_requested, 0);
    QVERIFY(dialog->Port().CurrentProgressWindow() != nullptr);
    // Read the flag through the window's destruction: the tool goes with the dialog.
    int cancel_seen = 0;
    QObject::connect(dialog->Port().CurrentProgressWindow(), &QObject::destroyed,
                     [&] { cancel_seen = progress.cancel_requested; });
    dialog.reset();
    QCOMPARE(cancel_seen, 1);
  }
};

QTEST_MAIN(ShellDialogTest)
#include "shell_dialog_test.moc"
