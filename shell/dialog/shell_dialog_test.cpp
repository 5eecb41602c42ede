// What only the Qt frame has, offscreen: its font, the file chooser's
// filter, the display check, the screenshot fields, the real message box and
// the progress window's end with the dialog. The behaviour shared with the
// Win32 frame is tested in dialog_frame_test.cpp.
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>

#include "shell/dialog/dialog_font.h"
#include "shell/dialog/dialog_program.h"
#include "shell/dialog/main_dialog.h"
#include "shell/dialog/file_chooser.h"
#include "shell/dialog/message_box.h"
#include "shell/progress.h"
#include "shell/test_folder.h"

using shell::MainDialog;
using shell::MessageIcon;

namespace {

// A long-run dialog whose run does nothing.
constexpr shell::ControlSpec kLongControls[] = {
    {shell::kFileFieldId, shell::ControlKind::kEdit, "", 20, 20, 100, 22},
    {shell::kBrowseButtonId, shell::ControlKind::kPushButton, "参照", 130, 20, 40, 22},
    {shell::kActionButtonId, shell::ControlKind::kPushButton, "変換", 20, 60, 40, 24},
    {shell::kExitButtonId, shell::ControlKind::kPushButton, "終了", 130, 60, 40, 24},
};
// The caption is the title that the message box test expects. Columns stay off here, so the layout
// test turns them on in a copy.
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

// Only fills the program's run slot: the tests below drive the port and StartProgress directly.
shell::RunOutcome Nothing(const shell::DialogFields&, shell::Tool&) { return shell::RunOutcome::kSucceeded; }

// The program keeps a pointer to the spec, which is valid throughout because kLongDialog has
// static storage.
shell::DialogProgram LongProgram() { return {&kLongDialog, Nothing}; }

QString ToQ(const std::filesystem::path& path) { return QString::fromStdString(shell::Utf8Text(path)); }

}  // namespace

// Qt Test runs each private slot as a test. A slot with the suffix _data fills the table for the
// slot of the same name, which then runs once per row; QFETCH finds a column by its name, so names
// and types must agree in both.
class ShellDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void DialogFontIsAJapaneseGothicAt9Points() {
    const QFont font = shell::DialogFont(shell::kMainDialogPoints);
    QCOMPARE(font.pointSize(), 9);
    // Looks for a character that the dialogs' labels use instead of a certain family name, so the
    // font may differ between systems; a failure prints the family found.
    QVERIFY2(QFontMetrics(font).inFont(QChar(0x5909)), qPrintable(font.family()));  // 変
  }

  void FilterPatternIgnoresLetterCase_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    QTest::newRow("small") << "*.bmp" << "clip0000.bmp" << true;
    QTest::newRow("capitals") << "*.bmp" << "CLIP0000.BMP" << true;
    QTest::newRow("mixed") << "*.S05" << "0001.s05" << true;
    // The name has the letter O where the pattern has the digit 0, so it must not match: only
    // letters gain a second case.
    QTest::newRow("digits stay") << "*.S05" << "0001.sO5" << false;
    // The pattern has to cover the whole name; the trailing e is one character too many.
    QTest::newRow("other extension") << "*.wav" << "track.wave" << false;
  }
  void FilterPatternIgnoresLetterCase() {
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    // A letter turns into a set of both its cases, as *.s05 into *.[sS]05, since the match below
    // is itself case-sensitive.
    const QString wildcard = shell::CaseInsensitivePattern(pattern.toStdString());
    const QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(wildcard));
    QCOMPARE(expression.match(name).hasMatch(), matches);
  }

  void FileDialogShowsTheDescriptionAndAddsTheExtension() {
    shell::TestFolder folder;
    QWidget owner;
    // The pattern is in small letters and the extension in capitals, so the checks below can tell
    // which of the two a result came from.
    const shell::BrowseFilter filter{"S05 File  （ *.S05 ）", "*.s05", "S05"};
    std::unique_ptr<QFileDialog> dialog(shell::MakeFileDialog(&owner, filter));
    QCOMPARE(dialog->parentWidget(), &owner);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    // Qt's stored filter folds the description's two blanks into one and carries the pattern in
    // ASCII parentheses. The type box must still show the description with both blanks and without
    // that pattern.
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("S05 File （ *.S05 ） (*.[sS]05)")});
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types != nullptr);
    QCOMPARE(types->count(), 1);
    QCOMPARE(types->itemText(0), QStringLiteral("S05 File  （ *.S05 ）"));
    // Set before any file is selected, since the bare names below are resolved against this
    // folder.
    dialog->setDirectory(ToQ(folder.path()));
    dialog->selectFile(QStringLiteral("run0000"));
    // A name without an extension gets the filter's, in capitals as written there.
    QCOMPARE(dialog->selectedFiles(), QStringList{ToQ(folder.path() / "run0000.S05")});
    dialog->selectFile(QStringLiteral("run0000.s05"));
    // A name that has one keeps it: neither run0000.S05 nor run0000.s05.S05 comes out.
    QCOMPARE(dialog->selectedFiles(), QStringList{ToQ(folder.path() / "run0000.s05")});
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
    // This platform draws to memory and needs neither variable.
    QTest::newRow("offscreen") << QByteArray() << QByteArray() << QByteArray("offscreen") << true;
    // A platform named outright decides which variable counts: for xcb a Wayland socket is no
    // help, and in the next row an X display is none for wayland.
    QTest::newRow("xcb without DISPLAY") << QByteArray() << QByteArray("wayland-0") << QByteArray("xcb") << false;
    QTest::newRow("wayland without socket") << QByteArray(":0") << QByteArray() << QByteArray("wayland") << false;
  }
  void DisplayIsJudgedFromTheEnvironment() {
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, platform);
    QFETCH(bool, available);
    // A null array stands for an unset variable. Its constData() would still point to a terminated
    // text, so the null pointer has to be passed explicitly.
    auto value = [](const QByteArray& text) { return text.isNull() ? nullptr : text.constData(); };
    QCOMPARE(shell::DisplayAvailable(value(display), value(wayland), value(platform)), available);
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
    MainDialog owner(LongProgram());
    QMessageBox* seen = nullptr;
    QString caption, text;
    // NoIcon is 0, so a start value of -1 cannot pass for it if the box was never seen.
    int seen_icon = -1;
    QMessageBox::StandardButtons buttons;
    int width = 0, width_for_caption = 0;
    // ShowMessage blocks until the box is closed, so the look at the box is queued beforehand; the
    // box's own event loop then runs it. Everything is copied out, because the box need not
    // outlive the call: afterwards seen is only compared with null.
    QTimer::singleShot(0, [&] {
      seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (seen == nullptr) return;
      // Read while the box is shown, when its layout has given it its real size.
      width = seen->width();
      width_for_caption = shell::MessageBoxWidthForCaption(*seen, seen->windowTitle());
      caption = seen->windowTitle();
      text = seen->text();
      seen_icon = seen->icon();
      buttons = seen->standardButtons();
      QCOMPARE(seen->parentWidget(), &owner);
      // Ends the box's event loop; without this ShowMessage would not return and the test would
      // hang.
      seen->accept();
    });
    owner.Core().Port().ShowMessage("終了しました", MessageIcon(icon));
    QVERIFY(seen != nullptr);
    QCOMPARE(caption, QStringLiteral("longrun"));
    QCOMPARE(text, QStringLiteral("終了しました"));
    QCOMPARE(seen_icon, expected);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Wide enough for the caption, though the text is shorter.
    QVERIFY2(width >= width_for_caption, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(width_for_caption)));
  }

  // A message with a detail: the program's own text, then the file and the reason.
  void MessageBoxShowsTheDetailOnASecondLine() {
    MainDialog owner(LongProgram());
    QString text;
    // Queued first for the same reason as in the test above: the call below returns only once the
    // box is closed.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      text = box->text();
      box->accept();
    });
    owner.Core().Port().ShowMessage("このファイルは扱えません", MessageIcon::kNone,
                                    {"shots/clip0200.bmp", "32 bits per pixel; 24 needed"});
    // The detail's file and reason are joined by a colon and a blank, after a line break.
    QCOMPARE(text, QStringLiteral("このファイルは扱えません\nshots/clip0200.bmp: 32 bits per pixel; 24 needed"));
  }

  // A result in columns: each line's name in the first column, its value in
  // the second, every value starting at one x; other lines span both.
  void ResultColumnsLineUp() {
    // Six lines, one of them empty, must give six rows. A single blank never splits a line:
    // "picture size" stays one name, and the blanks inside "64 x 36" stay in the value. The names
    // differ in width, so only real columns can line the values up.
    const QString text = QStringLiteral(
        "終了しました\n\n動画          clip.mkv: 64 x 36 mpeg4\n画の大きさ    64 x 36（contain）\n"
        "picture size  <a & b>\n見るには      reelplay movie");
    QTextDocument document;
    document.setDefaultFont(shell::DialogFont(shell::kMainDialogPoints));
    document.setHtml(shell::ColumnsAsTable(text));
    QTextTable* table = QTextCursor(&document).currentTable();
    // The document may begin with a block that lies before the table, where currentTable() is
    // null; the walk stops at the first block inside it.
    for (QTextBlock block = document.begin(); table == nullptr && block.isValid(); block = block.next()) {
      table = QTextCursor(block).currentTable();
    }
    QVERIFY(table != nullptr);
    QCOMPARE(table->rows(), 6);
    QCOMPARE(table->columns(), 2);
    auto cell_text = [table](int row, int column) {
      const QTextTableCell cell = table->cellAt(row, column);
      QTextCursor cursor = cell.firstCursorPosition();
      cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
      return cursor.selectedText().trimmed();
    };
    QCOMPARE(cell_text(0, 0), QStringLiteral("終了しました"));
    QCOMPARE(table->cellAt(0, 0).columnSpan(), 2);
    // The empty line is kept as a row of its own, which holds the distance between the heading and
    // the pairs.
    QCOMPARE(table->cellAt(1, 0).columnSpan(), 2);
    QCOMPARE(cell_text(2, 1), QStringLiteral("clip.mkv: 64 x 36 mpeg4"));
    QCOMPARE(cell_text(4, 1), QStringLiteral("<a & b>"));  // shown as written, not as markup
    QVERIFY(cell_text(3, 0).startsWith(QStringLiteral("画の大きさ")));
    // Measures where the value's block starts in the finished layout, not where it stands in the
    // HTML.
    auto value_x = [&](int row) {
      return document.documentLayout()->blockBoundingRect(table->cellAt(row, 1).firstCursorPosition().block()).x();
    };
    // Row 2 is the first pair and serves as the measure for rows 3 to 5.
    for (int row = 3; row < 6; ++row) QCOMPARE(value_x(row), value_x(2));
  }

  // Only a result of a dialog that asks for columns is laid out in them.
  void OnlyResultsAreInColumns() {
    // A copy, because the shared spec is constant.
    shell::DialogSpec spec = kLongDialog;
    QCOMPARE(shell::MessageLayoutFor(spec, MessageIcon::kNone), shell::MessageLayout::kText);
    spec.result_in_columns = true;
    QCOMPARE(shell::MessageLayoutFor(spec, MessageIcon::kNone), shell::MessageLayout::kColumns);
    // A warning is never laid out in columns, even where the dialog asks for them.
    QCOMPARE(shell::MessageLayoutFor(spec, MessageIcon::kWarning), shell::MessageLayout::kText);
    QMessageBox box;
    // The box is only prepared and never shown, so nothing here waits for an OK.
    shell::PrepareProgramMessageBox(box, QStringLiteral("reelmake"), QStringLiteral("動画  clip.mkv"), MessageIcon::kNone,
                                    shell::MessageLayout::kColumns);
    QCOMPARE(box.textFormat(), Qt::RichText);
    QCOMPARE(box.text(), shell::ColumnsAsTable(QStringLiteral("動画  clip.mkv")));
  }

  // The folder chooser shows folders alone and opens at the folder given,
  // or at the current folder when that is none.
  void FolderDialogOpensAtTheFolder() {
    shell::TestFolder folder;
    QWidget owner;
    std::unique_ptr<QFileDialog> dialog(shell::MakeFolderDialog(&owner, ToQ(folder.path())));
    QCOMPARE(dialog->parentWidget(), &owner);
    QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
    QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
    // Both sides are resolved to canonical paths, so a temporary folder reached through a symbolic
    // link still compares equal.
    QCOMPARE(QFileInfo(dialog->directory().absolutePath()).canonicalFilePath(),
             QFileInfo(ToQ(folder.path())).canonicalFilePath());
    // No folder of this name was made, so the chooser has to fall back.
    std::unique_ptr<QFileDialog> fallback(shell::MakeFolderDialog(&owner, ToQ(folder.path() / "missing")));
    QCOMPARE(QFileInfo(fallback->directory().absolutePath()).canonicalFilePath(),
             QFileInfo(QDir::currentPath()).canonicalFilePath());
  }

  // The progress window belongs to the main dialog and leaves it usable.
  void ProgressWindowIsOwnedAndModeless() {
    MainDialog dialog(LongProgram());
    // Opened through the port alone; no run has been started.
    dialog.Core().Port().OpenProgressWindow();
    shell::ProgressWindow* window = dialog.CurrentProgressWindow();
    QVERIFY(window != nullptr);
    QCOMPARE(window->parentWidget(), &dialog);
    QVERIFY(!window->isModal());
    QVERIFY(window->isVisible());
    dialog.Core().Port().CloseProgressWindow();
  }

  // Destroying the dialog while a run is busy asks the run to stop.
  void DestroyingTheDialogCancels() {
    // Held by pointer so that the test picks the moment of destruction.
    auto dialog = std::make_unique<MainDialog>(LongProgram());
    // Also opens the progress window, as the check below relies on.
    shell::StartProgress(dialog->Core().RunTool());
    // Refers into the dialog's core and dangles once the dialog is reset.
    shell::ProgressState& progress = dialog->Core().RunTool().progress;
    QCOMPARE(progress.cancel_requested, 0);
    QVERIFY(dialog->CurrentProgressWindow() != nullptr);
    // Read the flag through the window's destruction: the tool goes with the dialog.
    int cancel_seen = 0;
    // The signal comes from the window's destructor. A value of 1 at the end therefore shows that
    // the cancel was requested before the window was gone; had it come later, the copy would have
    // stayed 0.
    QObject::connect(dialog->CurrentProgressWindow(), &QObject::destroyed,
                     [&] { cancel_seen = progress.cancel_requested; });
    dialog.reset();
    QCOMPARE(cancel_seen, 1);
  }
};

// Makes the application that widgets need and then runs the slots. The class is declared in a
// .cpp, so moc's output for it has to be included after it.
QTEST_MAIN(ShellDialogTest)
#include "shell_dialog_test.moc"
