#include "shell/dialog/main_dialog.h"

#include <algorithm>

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "shell/dialog/dialog_font.h"
#include "shell/dialog/program_icon.h"

namespace shell {

namespace {

// Pixels kept free between a widened text and whatever stands right of it.
constexpr int kFitGapPixels = 2;
// Height of one line of a combo box's drop-down list, beyond the font height.
constexpr int kComboLinePadding = 2;

bool IsEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

bool IsPlainKey(const QKeyEvent& key) {
  return key.modifiers() == Qt::NoModifier ||
         (key.modifiers() == Qt::KeypadModifier && key.key() == Qt::Key_Enter);
}

QString ObjectName(int id, size_t position) {
  return id == kNoId ? QStringLiteral("control_%1").arg(position) : QStringLiteral("control_%1").arg(id);
}

}  // namespace

MainDialog::MainDialog(const DialogProgram& program, FrontEndHooks hooks)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      program_(program),
      hooks_(std::move(hooks)),
      port_(this, ToQString(program.spec->caption), hooks_.port),
      tool_(program.spec->caption, program.spec->work_capacity, port_) {
  port_.Bind(tool_.progress);
  const DialogSpec& spec = Spec();
  setObjectName(ToQString(spec.caption));
  setWindowTitle(ToQString(spec.caption));
  setWindowIcon(MakeProgramIcon(spec.icon));
  setFont(DialogFont(kMainDialogPoints));
  base_ = BaseUnitsOf(font());
  setFixedSize(HorizontalPixels(spec.width, base_), VerticalPixels(spec.height, base_));
  BuildControls();
  FitTexts();
  installEventFilter(this);
  if (spec.keyboard == KeyboardStyle::kIgnoreEnterEscape) {
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  }
  if (QWidget* field = Control(kFileFieldId)) field->setFocus(Qt::OtherFocusReason);
}

MainDialog::~MainDialog() {
  // A run still under way is asked to stop before the windows go.
  if (Spec().long_runs && tool_.progress.job_busy) tool_.progress.cancel_requested = 1;
  port_.DeleteProgressWindow();
}

void MainDialog::BuildControls() {
  const DialogSpec& spec = Spec();
  QButtonGroup* group = nullptr;
  QWidget* previous_tab_stop = nullptr;
  for (size_t position = 0; position < spec.controls.size(); ++position) {
    const ControlSpec& control = spec.controls[position];
    const QString text = ToQString(control.text);
    QWidget* widget = nullptr;
    switch (control.kind) {
      case ControlKind::kStatic: {
        auto* label = new QLabel(text, this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = label;
        break;
      }
      case ControlKind::kEdit: {
        auto* edit = new QLineEdit(text, this);
        edit->setCursorPosition(0);
        widget = edit;
        break;
      }
      case ControlKind::kPushButton: {
        auto* button = new QPushButton(text, this);
        // Enter is handled by the dialog (see keyPressEvent), so no button
        // is ever the dialog's default.
        button->setAutoDefault(false);
        if (control.id == kBrowseButtonId) connect(button, &QPushButton::clicked, this, &MainDialog::Browse);
        if (control.id == kActionButtonId) connect(button, &QPushButton::clicked, this, &MainDialog::Act);
        if (control.id == kExitButtonId) connect(button, &QPushButton::clicked, this, &MainDialog::Exit);
        widget = button;
        break;
      }
      case ControlKind::kGroupBox: {
        widget = new QGroupBox(text, this);
        group = new QButtonGroup(this);
        group->setExclusive(true);
        radio_groups_.push_back(group);
        break;
      }
      case ControlKind::kRadio: {
        auto* radio = new QRadioButton(text, this);
        radio->setFocusPolicy(Qt::ClickFocus);  // not a tab stop; arrows move within the group
        if (group == nullptr) {
          group = new QButtonGroup(this);
          radio_groups_.push_back(group);
        }
        group->addButton(radio, control.id);
        radio->setChecked(control.checked);
        radio->installEventFilter(this);
        widget = radio;
        break;
      }
      case ControlKind::kComboBox: {
        auto* combo = new QComboBox(this);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        for (std::string_view item : control.items) combo->addItem(ToQString(item));
        combo->setCurrentIndex(control.selected_item);
        combo_selection_[control.id] = control.selected_item;
        const int id = control.id;
        connect(combo, &QComboBox::currentIndexChanged, this, [this, id](int index) { combo_selection_[id] = index; });
        connect(combo, &QComboBox::activated, this, [this, id](int index) { combo_selection_[id] = index; });
        // Typed text selects the list item it equals, and no item otherwise.
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, combo, id](const QString& typed) {
          const int index = combo->findText(typed, Qt::MatchExactly);
          combo_selection_[id] = index;
          if (index >= 0 && index != combo->currentIndex()) {
            const int cursor = combo->lineEdit()->cursorPosition();
            combo->setCurrentIndex(index);
            combo->lineEdit()->setCursorPosition(cursor);
          }
        });
        widget = combo;
        break;
      }
    }
    widget->setObjectName(ObjectName(control.id, position));
    QRect rect = ToPixels(control, base_);
    if (control.kind == ControlKind::kComboBox) {
      // The table gives the height of the open list; the closed box is one line.
      auto* combo = static_cast<QComboBox*>(widget);
      const int line = combo->sizeHint().height();
      const int list_lines = (rect.height() - line) / (QFontMetrics(font()).height() + kComboLinePadding);
      combo->setMaxVisibleItems(std::max(1, list_lines));
      rect.setHeight(line);
    }
    widget->setGeometry(rect);
    if (control.kind != ControlKind::kGroupBox && control.kind != ControlKind::kRadio) group = nullptr;
    if (widget->focusPolicy() & Qt::TabFocus) {
      if (previous_tab_stop != nullptr) QWidget::setTabOrder(previous_tab_stop, widget);
      previous_tab_stop = widget;
    }
    controls_.push_back(widget);
    if (control.id != kNoId) by_id_[control.id] = widget;
  }
  // Group boxes stay behind the controls placed on them.
  for (QWidget* widget : controls_) {
    if (qobject_cast<QGroupBox*>(widget)) widget->lower();
  }
}

// Labels and radio buttons whose text needs more room than the table gives
// are widened, up to the next control on their right or the edge of their
// group box, so no text is cut off.
void MainDialog::FitTexts() {
  for (QWidget* widget : controls_) {
    const bool is_text = qobject_cast<QLabel*>(widget) || qobject_cast<QRadioButton*>(widget);
    if (!is_text) continue;
    QRect rect = widget->geometry();
    const int needed = widget->sizeHint().width();
    if (needed <= rect.width()) continue;
    int limit = width() - kFitGapPixels;
    for (QWidget* other : controls_) {
      if (other == widget) continue;
      const QRect bounds = other->geometry();
      const bool encloses = qobject_cast<QGroupBox*>(other) && bounds.contains(rect);
      if (encloses) {
        limit = std::min(limit, bounds.right() - HorizontalPixels(2, base_));
        continue;
      }
      const bool same_rows = bounds.top() < rect.bottom() && bounds.bottom() > rect.top();
      if (same_rows && bounds.left() > rect.left()) limit = std::min(limit, bounds.left() - kFitGapPixels);
    }
    rect.setWidth(std::max(rect.width(), std::min(needed, limit - rect.left())));
    widget->setGeometry(rect);
  }
}

std::string MainDialog::FieldText(int id) const {
  QWidget* widget = Control(id);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText().toStdString();
  return {};
}

bool MainDialog::IsChecked(int id) const {
  auto* radio = qobject_cast<QRadioButton*>(Control(id));
  return radio != nullptr && radio->isChecked();
}

int MainDialog::SelectedItem(int id) const {
  auto found = combo_selection_.find(id);
  return found == combo_selection_.end() ? -1 : found->second;
}

QWidget* MainDialog::Control(int id) const {
  auto found = by_id_.find(id);
  return found == by_id_.end() ? nullptr : found->second;
}

void MainDialog::Browse() {
  const FileChooser& chooser = hooks_.choose_file ? hooks_.choose_file : FileChooser(ChooseFileWithDialog);
  const std::optional<QString> chosen = chooser(this, Spec().filter);
  if (!chosen || chosen->isEmpty()) return;
  const QFileInfo file(*chosen);
  if (auto* field = qobject_cast<QLineEdit*>(Control(kFileFieldId))) {
    field->setText(QDir::toNativeSeparators(file.absoluteFilePath()));
  }
  // Bare output names of the runs land in the chosen file's folder.
  QDir::setCurrent(file.absolutePath());
}

void MainDialog::Act() {
  if (Spec().long_runs && tool_.progress.job_busy) return;
  ++runs_started_;
  last_outcome_ = program_.action(*this, tool_);
}

void MainDialog::Exit() {
  if (Spec().long_runs && tool_.progress.job_busy) {
    CancelRun();
    return;
  }
  accept();
}

void MainDialog::CancelRun() {
  tool_.progress.cancel_requested = 1;
  port_.CloseProgressWindow();
}

void MainDialog::reject() {
  if (Spec().long_runs && tool_.progress.job_busy) CancelRun();
  QDialog::reject();
}

bool MainDialog::MoveWithinRadioGroup(QWidget* radio, int key) {
  int step = 0;
  if (key == Qt::Key_Down || key == Qt::Key_Right) step = 1;
  if (key == Qt::Key_Up || key == Qt::Key_Left) step = -1;
  if (step == 0) return false;
  for (QButtonGroup* group : radio_groups_) {
    const QList<QAbstractButton*> buttons = group->buttons();
    const qsizetype at = buttons.indexOf(static_cast<QAbstractButton*>(radio));
    if (at < 0) continue;
    const qsizetype count = buttons.size();
    for (qsizetype tried = 1; tried < count; ++tried) {
      QAbstractButton* next = buttons[(at + step * tried + count * tried) % count];
      if (!next->isEnabled() || next->isHidden()) continue;
      next->setChecked(true);
      next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
    return true;
  }
  return false;
}

bool MainDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (Spec().keyboard == KeyboardStyle::kIgnoreEnterEscape && (IsEnter(*key) || key->key() == Qt::Key_Escape)) {
    return true;  // the focused control takes it as an ordinary key and ignores it
  }
  if (qobject_cast<QRadioButton*>(watched) && key->modifiers() == Qt::NoModifier) {
    if (MoveWithinRadioGroup(static_cast<QWidget*>(watched), key->key())) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void MainDialog::keyPressEvent(QKeyEvent* event) {
  if (Spec().keyboard == KeyboardStyle::kStandard && IsPlainKey(*event)) {
    if (IsEnter(*event)) {
      // The focused push button is pressed; anywhere else Enter gives the
      // OK command, which ends the dialog.
      if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
        button->click();
      } else {
        accept();
      }
      return;
    }
    if (event->key() == Qt::Key_Escape) {
      reject();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

}  // namespace shell
