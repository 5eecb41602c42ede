/*
 * Builds a modal Qt dialog from a table of controls and serves as the view for core_, which holds
 * the behaviour. Widget signals and plain Enter or Escape go to the core by control id; the core's
 * answers return through the methods that read, change, enable or close things. The constructor
 * creates the widgets, then adjusts their rectangles in two passes that rely on controls_ having
 * the table's order. Lookups by id go through by_id_, which leaves out controls without an id.
 * Closing takes two steps: reject() only asks the core, EndDialog() really ends the dialog.
 */
#include "shell/dialog/main_dialog.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "shell/dialog/dialog_font.h"
#include "shell/dialog/file_chooser.h"
#include "shell/dialog/message_box.h"
#include "shell/dialog/program_icon.h"
#include "shell/message_language.h"

namespace shell {

namespace {

// Height of one line of a combo box's drop-down list, beyond the font height.
constexpr int kComboLinePadding = 2;

bool IsEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

// The Enter key of the number pad arrives with KeypadModifier set, so that one combination counts
// as plain too. Shift+Enter or Ctrl+Escape does not.
bool IsPlainKey(const QKeyEvent& key) {
  return key.modifiers() == Qt::NoModifier ||
         (key.modifiers() == Qt::KeypadModifier && key.key() == Qt::Key_Enter);
}

QString ObjectName(int id, size_t position) {
  return id == kNoId ? QStringLiteral("control_%1").arg(position) : QStringLiteral("control_%1").arg(id);
}

QRect ToQRect(const PixelRect& rect) { return QRect(rect.x, rect.y, rect.width, rect.height); }

PixelRect FromQRect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

}  // namespace

// The order matters: the font gives the base units, and these give every pixel size. The text
// passes need widgets that already have geometry, and the core can only enable or disable controls
// once they are in by_id_.
MainDialog::MainDialog(const DialogProgram& program, FrontEndHooks hooks)
    : QDialog(nullptr, kFixedSizeWindowFlags), core_(program, std::move(hooks), *this) {
  const DialogSpec& spec = Spec();
  setObjectName(ToQString(spec.caption));
  setWindowTitle(ToQString(spec.caption));
  setWindowIcon(MakeProgramIcon(spec.icon));
  setFont(DialogFont(kMainDialogPoints));
  base_ = BaseUnitsOf(font());
  setFixedSize(HorizontalPixels(spec.width, base_), VerticalPixels(spec.height, base_));
  BuildControls();
  FitControlTexts();
  LevelLabelsWithFields();
  core_.RefreshAvailability();
  installEventFilter(this);
  // The search is recursive, so inner widgets such as a combo box's edit part are filtered as
  // well. It finds only widgets that exist by now, so it has to follow BuildControls.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  if (QWidget* field = Control(kFileFieldId)) field->setFocus(Qt::OtherFocusReason);
}

MainDialog::~MainDialog() {
  // A run still under way is asked to stop before the windows go.
  if (Spec().long_runs && core_.RunBusy()) core_.RunTool().progress.cancel_requested = 1;
  // The window's cancel callback reaches into core_, so the window goes here, while the members
  // still exist.
  delete window_;
  window_ = nullptr;
}

// Makes one widget per table entry, in table order, and appends each to controls_, so that
// controls_[i] belongs to spec.controls[i]. Signals are connected after the initial text or
// selection is set, so filling the dialog reports nothing to the core.
void MainDialog::BuildControls() {
  const DialogSpec& spec = Spec();
  QButtonGroup* group = nullptr;
  QWidget* previous_tab_stop = nullptr;
  for (size_t position = 0; position < spec.controls.size(); ++position) {
    const ControlSpec& control = spec.controls[position];
    const QString text = ToQString(DialogText(control.text));
    const int id = control.id;
    QWidget* widget = nullptr;
    // Forgetting the current group makes the next radio button open a new one; without this,
    // buttons of separate groups would switch each other off.
    if (StartsGroup(spec, position)) group = nullptr;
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
        // textChanged also fires when the program sets the text, so SetControlText with a new text
        // leads back into the core's FieldTextChanged.
        connect(edit, &QLineEdit::textChanged, this, [this, id] { core_.FieldTextChanged(id); });
        widget = edit;
        break;
      }
      case ControlKind::kPushButton: {
        auto* button = new QPushButton(text, this);
        // Enter is handled by the core, so no button is ever the dialog's default.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, id] { core_.ButtonClicked(id); });
        widget = button;
        break;
      }
      case ControlKind::kGroupBox:
        widget = new QGroupBox(text, this);
        break;
      case ControlKind::kRadio: {
        auto* radio = new QRadioButton(text, this);
        radio->setFocusPolicy(Qt::ClickFocus);  // not a tab stop; arrows move within the group
        if (group == nullptr) {
          group = new QButtonGroup(this);
          group->setExclusive(true);
          radio_groups_.push_back(group);
        }
        group->addButton(radio, id);
        radio->setChecked(control.checked);
        widget = radio;
        break;
      }
      case ControlKind::kCheckBox: {
        auto* box = new QCheckBox(text, this);
        box->setChecked(control.checked);
        widget = box;
        break;
      }
      case ControlKind::kComboBox: {
        auto* combo = new QComboBox(this);
        combo->setEditable(true);
        // Typed text neither joins the list on Enter nor is completed by Qt; matching it with an
        // item is left to ComboTextEdited.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        for (std::string_view item : control.items) combo->addItem(ToQString(DialogText(item)));
        combo->setCurrentIndex(control.selected_item);
        connect(combo, &QComboBox::currentIndexChanged, this, [this, id](int index) { core_.ComboItemPicked(id, index); });
        // activated also reports picking the item that is already current, where
        // currentIndexChanged stays silent. Picking a different item fires both, so the core hears
        // of the same index twice.
        connect(combo, &QComboBox::activated, this, [this, id](int index) { core_.ComboItemPicked(id, index); });
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, combo, id](const QString& typed) {
          const int index = core_.ComboTextEdited(id, typed.toStdString());
          // Selecting the item replaces the edit text and moves the cursor, hence the saved
          // position, which lets the user go on typing in place. textEdited fires for typing
          // alone, so this selection does not call the handler again.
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
    widget->setObjectName(ObjectName(id, position));
    if (!control.tooltip.empty()) widget->setToolTip(ToQString(DialogText(control.tooltip)));
    QRect rect = ToQRect(ControlPixels(control, base_));
    if (control.kind == ControlKind::kComboBox) {
      // The table gives the height of the open list; the closed box is one line.
      auto* combo = static_cast<QComboBox*>(widget);
      const int line = combo->sizeHint().height();
      // With a table height of 100 pixels, a closed box of 24 and a font height of 17, the list
      // shows (100 - 24) / (17 + 2) = 4 lines. A table height too small for one line gives 0 or
      // less, which the next step raises to 1.
      const int list_lines = (rect.height() - line) / (QFontMetrics(font()).height() + kComboLinePadding);
      combo->setMaxVisibleItems(std::max(1, list_lines));
      rect.setHeight(line);
    }
    widget->setGeometry(rect);
    if (IsTabStop(control.kind)) {
      // Chains each tab stop to the one before it, so Tab follows the table's order.
      if (previous_tab_stop != nullptr) QWidget::setTabOrder(previous_tab_stop, widget);
      previous_tab_stop = widget;
    }
    controls_.push_back(widget);
    if (id != kNoId) by_id_[id] = widget;
  }
  // Group boxes stay behind the controls placed on them.
  for (QWidget* widget : controls_) {
    if (qobject_cast<QGroupBox*>(widget)) widget->lower();
  }
}

// Measures the width each label, radio button and check box wants and lets FitTexts work out new
// rectangles. Other kinds pass 0 as their needed width. All vectors run parallel to controls_.
void MainDialog::FitControlTexts() {
  std::vector<PixelRect> rects;
  std::vector<int> needed;
  for (QWidget* widget : controls_) {
    rects.push_back(FromQRect(widget->geometry()));
    const bool is_text =
        qobject_cast<QLabel*>(widget) || qobject_cast<QRadioButton*>(widget) || qobject_cast<QCheckBox*>(widget);
    needed.push_back(is_text ? widget->sizeHint().width() : 0);
  }
  const std::vector<PixelRect> fitted = FitTexts(Spec(), rects, needed, width(), base_);
  for (size_t i = 0; i < controls_.size(); ++i) controls_[i]->setGeometry(ToQRect(fitted[i]));
}

namespace {

// Where each control's text line has its middle, below the control's top:
// a label draws its line at its top, a field in the middle of its height
// (the edit part's, in a combo box).
int TextCentreBelowTop(const QWidget* widget) {
  if (auto* label = qobject_cast<const QLabel*>(widget)) {
    return label->contentsRect().top() + QFontMetrics(label->font()).height() / 2;
  }
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->height() / 2;
  if (auto* combo = qobject_cast<const QComboBox*>(widget); combo != nullptr && combo->lineEdit() != nullptr) {
    // The edit part's position is relative to the combo box, so its top is added: top 3 and height
    // 18 give 3 + 9 = 12.
    return combo->lineEdit()->geometry().top() + combo->lineEdit()->height() / 2;
  }
  return 0;
}

}  // namespace

// Has to run after FitControlTexts, because it starts from the geometry that pass has set and
// would otherwise be overwritten by it.
void MainDialog::LevelLabelsWithFields() {
  std::vector<PixelRect> rects;
  std::vector<int> centres;
  for (QWidget* widget : controls_) {
    rects.push_back(FromQRect(widget->geometry()));
    centres.push_back(TextCentreBelowTop(widget));
  }
  const std::vector<PixelRect> levelled = LevelLabels(Spec(), rects, centres);
  for (size_t i = 0; i < controls_.size(); ++i) controls_[i]->setGeometry(ToQRect(levelled[i]));
}

// Gives null for an unknown id. Callers rely on this: qobject_cast passes null through, so reads
// return empty or false and writes do nothing.
QWidget* MainDialog::Control(int id) const {
  auto found = by_id_.find(id);
  return found == by_id_.end() ? nullptr : found->second;
}

// Climbs from the focused widget through its parents, so focus inside a compound control counts as
// focus on that control. Focus on a control without an id ends in kNoId.
int MainDialog::IdOfFocus() const {
  for (const QWidget* widget = focusWidget(); widget != nullptr; widget = widget->parentWidget()) {
    for (const auto& [id, control] : by_id_) {
      if (control == widget) return id;
    }
  }
  return kNoId;
}

std::string MainDialog::ControlText(int id) const {
  QWidget* widget = Control(id);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText().toStdString();
  return {};
}

// Only edit fields are written; the id of a combo box or any other kind is ignored.
void MainDialog::SetControlText(int id, std::string_view text) {
  if (auto* edit = qobject_cast<QLineEdit*>(Control(id))) edit->setText(ToQString(text));
}

bool MainDialog::IsChecked(int id) const {
  auto* button = qobject_cast<QAbstractButton*>(Control(id));
  return button != nullptr && button->isCheckable() && button->isChecked();
}

void MainDialog::SetControlEnabled(int id, bool enabled) {
  if (QWidget* control = Control(id)) control->setEnabled(enabled);
}

// The calls name QDialog explicitly because this class's own reject() goes to the core; an
// unqualified call would ask to close again instead of closing.
void MainDialog::EndDialog(DialogResult result) {
  ending_ = result;
  if (result == DialogResult::kAccepted) {
    QDialog::accept();
  } else {
    QDialog::reject();
  }
}

std::optional<std::string> MainDialog::ChooseFile(const BrowseFilter& filter) {
  const std::optional<QString> chosen = ChooseFileWithDialog(this, filter);
  if (!chosen) return std::nullopt;
  return chosen->toStdString();
}

std::optional<std::string> MainDialog::ChooseFolder(std::string_view start_folder) {
  const std::optional<QString> chosen = ChooseFolderWithDialog(this, ToQString(start_folder));
  if (!chosen) return std::nullopt;
  return chosen->toStdString();
}

void MainDialog::ShowMessageBox(std::string_view caption, std::string_view text, MessageIcon icon) {
  QMessageBox box(this);
  PrepareProgramMessageBox(box, ToQString(caption), ToQString(text), icon, MessageLayoutFor(Spec(), icon));
  box.exec();
}

void MainDialog::OpenProgressWindow() {
  delete window_;
  window_ = new ProgressWindow(this, ToQString(Spec().caption), [this] { core_.Port().ProgressWindowCancelled(); });
  window_->show();
}

void MainDialog::SetProgress(std::string_view text, double percent) {
  // Progress reported while no window is open is dropped.
  if (window_ != nullptr) window_->SetProgress(ToQString(text), percent);
}

void MainDialog::RemoveProgressWindow() {
  if (window_ == nullptr) return;
  ProgressWindow* window = window_;
  // Cleared first, so that later progress calls or a new OpenProgressWindow no longer touch the
  // old window. deleteLater keeps the object alive until control is back in the event loop, in
  // case one of its own handlers is still on the call stack.
  window_ = nullptr;
  window->hide();
  window->deleteLater();
}

// User input is processed too, so clicks, keys and close requests can re-enter the core before
// this returns.
void MainDialog::PumpPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void MainDialog::reject() { core_.CloseRequested(); }

// Moves check mark and focus to the next usable button, wrapping at the ends. Returns true when
// the key is used up, which includes an arrow key that finds no other enabled, visible button;
// false lets Qt handle the key.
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
      // Adding count * tried keeps the left side of % from going negative: from button 0 of 3 with
      // step -1, the first try gives (0 - 1 + 3) % 3 = 2, the second (0 - 2 + 6) % 3 = 1.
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

// Plain Enter and Escape go to the core wherever the focus is, so no
// control acts on them by itself.
bool MainDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // A combo box's open list is a window of its own and keeps its keys.
  if (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr && widget->window() != this) {
    return QDialog::eventFilter(watched, event);
  }
  if (IsPlainKey(*key) && (IsEnter(*key) || key->key() == Qt::Key_Escape)) {
    if (IsEnter(*key)) {
      core_.EnterPressed(IdOfFocus());
    } else {
      core_.EscapePressed();
    }
    // Returning true stops the event here, so the focused control never sees the key.
    return true;
  }
  if (qobject_cast<QRadioButton*>(watched) && key->modifiers() == Qt::NoModifier) {
    if (MoveWithinRadioGroup(static_cast<QWidget*>(watched), key->key())) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void MainDialog::keyPressEvent(QKeyEvent* event) {
  // QDialog would press a default button on Enter and call reject() on Escape. eventFilter has the
  // core handle these keys, so any that still arrive are dropped rather than acted on a second
  // time.
  if (IsPlainKey(*event) && (IsEnter(*event) || event->key() == Qt::Key_Escape)) return;
  QDialog::keyPressEvent(event);
}

}  // namespace shell
