// Helpers for the dialog tests: a front end that records every message and
// never waits for a click, a clock the test drives, the chain of controls
// that Tab walks through, and a check that every text fits its control.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "shell/dialog/main_dialog.h"
#include "shell/test_folder.h"

namespace shell {

struct CapturedMessage {
  QString caption;
  QString text;
  MessageIcon icon;
};

// Stands in for the user: message boxes are recorded, the clock moves by
// step_ms at each reading, on_pump runs at every pump, and the browse button
// gets next_choice (nothing: the user cancels).
struct FakeUser {
  std::vector<CapturedMessage> messages;
  int64_t now_ms = 0;
  int64_t step_ms = 0;
  int pumps = 0;
  std::function<void()> on_pump;
  std::optional<QString> next_choice;
  std::vector<QString> filters_seen;

  FrontEndHooks Hooks() {
    FrontEndHooks hooks;
    hooks.port.show_message = [this](const QString& caption, const QString& text, MessageIcon icon) {
      messages.push_back({caption, text, icon});
    };
    hooks.port.now_ms = [this] { return now_ms += step_ms; };
    hooks.port.on_pump = [this] {
      ++pumps;
      if (on_pump) on_pump();
    };
    hooks.choose_file = [this](QWidget*, const BrowseFilter& filter) {
      filters_seen.push_back(QString::fromUtf8(filter.description.data(), filter.description.size()));
      return next_choice;
    };
    return hooks;
  }
  QString LastText() const { return messages.empty() ? QString() : messages.back().text; }
};

// Shows the dialog and waits until it can take the focus.
inline bool ShowAndActivate(QWidget& window) {
  window.show();
  QApplication::setActiveWindow(&window);
  return QTest::qWaitForWindowExposed(&window);
}

// The id of the control that holds (or contains) widget, or kNoId.
inline int IdOf(const MainDialog& dialog, const QWidget* widget) {
  for (; widget != nullptr; widget = widget->parentWidget()) {
    for (const ControlSpec& control : dialog.Spec().controls) {
      if (control.id != kNoId && dialog.Control(control.id) == widget) return control.id;
    }
  }
  return kNoId;
}

// The ids the focus visits when Tab is pressed `presses` times, starting at the file field.
inline std::vector<int> TabWalk(MainDialog& dialog, int presses) {
  dialog.Control(kFileFieldId)->setFocus(Qt::TabFocusReason);
  std::vector<int> ids = {IdOf(dialog, dialog.focusWidget())};
  for (int i = 0; i < presses; ++i) {
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
    ids.push_back(IdOf(dialog, dialog.focusWidget()));
  }
  return ids;
}

// Every place where a text does not fit its control or two controls overlap
// (a group box and the controls inside it excepted); empty when the layout is clean.
inline QStringList LayoutProblems(const MainDialog& dialog) {
  QStringList problems;
  const std::vector<QWidget*>& controls = dialog.ControlsInOrder();
  for (QWidget* widget : controls) {
    const QRect rect = widget->geometry();
    const QFontMetrics metrics(widget->font());
    int needed_width = 0;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      text = label->text();
      needed_width = metrics.horizontalAdvance(text);
    } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
      text = radio->text();
      needed_width = radio->sizeHint().width();
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
      text = button->text();
      needed_width = metrics.horizontalAdvance(text) + 2 * metrics.averageCharWidth();
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
      text = box->title();
      needed_width = metrics.horizontalAdvance(text) + 2 * metrics.averageCharWidth();
    }
    if (!text.isEmpty() && (needed_width > rect.width() || metrics.height() > rect.height())) {
      problems << QStringLiteral("\"%1\" needs %2 x %3 pixels, has %4 x %5")
                      .arg(text)
                      .arg(needed_width)
                      .arg(metrics.height())
                      .arg(rect.width())
                      .arg(rect.height());
    }
    if (!QRect(QPoint(0, 0), dialog.size()).contains(rect)) {
      problems << QStringLiteral("%1 leaves the dialog").arg(widget->objectName());
    }
  }
  for (size_t i = 0; i < controls.size(); ++i) {
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const QRect a = controls[i]->geometry();
      const QRect b = controls[j]->geometry();
      if (!a.intersects(b)) continue;
      const bool nested = (qobject_cast<QGroupBox*>(controls[i]) && a.contains(b)) ||
                          (qobject_cast<QGroupBox*>(controls[j]) && b.contains(a));
      if (!nested) problems << controls[i]->objectName() + QStringLiteral(" overlaps ") + controls[j]->objectName();
    }
  }
  return problems;
}

// Moves the process into a folder for the time of a test and back.
class CurrentFolderGuard {
 public:
  CurrentFolderGuard() : saved_(QDir::currentPath()) {}
  ~CurrentFolderGuard() { QDir::setCurrent(saved_); }
  CurrentFolderGuard(const CurrentFolderGuard&) = delete;
  CurrentFolderGuard& operator=(const CurrentFolderGuard&) = delete;

 private:
  QString saved_;
};

inline QString ToQ(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

inline QString Text(const MainDialog& dialog, int id) { return QString::fromStdString(dialog.FieldText(id)); }

inline void SetText(MainDialog& dialog, int id, const QString& text) {
  qobject_cast<QLineEdit*>(dialog.Control(id))->setText(text);
}

inline void Click(MainDialog& dialog, int id) { QTest::mouseClick(dialog.Control(id), Qt::LeftButton); }

// Tab from the file field of a shown `program` visits expected (which ends
// back at the file field), in order.
inline void CheckTabWalk(const DialogProgram& program, const std::vector<int>& expected) {
  FakeUser user;
  MainDialog dialog(program, user.Hooks());
  QVERIFY(ShowAndActivate(dialog));
  QCOMPARE(TabWalk(dialog, static_cast<int>(expected.size()) - 1), expected);
}

// Every text of `program`'s dialog fits its control and no two controls overlap.
inline void CheckLayoutIsClean(const DialogProgram& program) {
  FakeUser user;
  MainDialog dialog(program, user.Hooks());
  const QStringList problems = LayoutProblems(dialog);
  QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

// The browse button of `program`: it offers `filter`; confirming file_name in
// a fresh folder replaces the whole field with the full path and moves the
// current folder there; cancelling afterwards changes neither.
inline void CheckBrowseConfirmAndCancel(const DialogProgram& program, const std::string& file_name,
                                        const QString& filter) {
  CurrentFolderGuard keep_folder;
  TestFolder folder;
  FakeUser user;
  MainDialog dialog(program, user.Hooks());
  SetText(dialog, kFileFieldId, QStringLiteral("typed before"));
  const QString chosen = ToQ(folder.path() / file_name);
  user.next_choice = chosen;
  Click(dialog, kBrowseButtonId);
  QCOMPARE(user.filters_seen, std::vector<QString>{filter});
  QCOMPARE(Text(dialog, kFileFieldId), chosen);
  QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(ToQ(folder.path())).canonicalFilePath());
  user.next_choice.reset();
  QDir::setCurrent(QDir::rootPath());
  Click(dialog, kBrowseButtonId);
  QCOMPARE(int(user.filters_seen.size()), 2);
  QCOMPARE(Text(dialog, kFileFieldId), chosen);
  QCOMPARE(QDir::currentPath(), QDir::rootPath());
}

}  // namespace shell
