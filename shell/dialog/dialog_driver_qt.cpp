// The dialog tests' hands on the Qt frame: QTest clicks and keys on the
// real widgets, offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "shell/dialog/dialog_driver.h"
#include "shell/dialog/dialog_font.h"
#include "shell/dialog/main_dialog.h"

namespace shell {

namespace {

// The main Enter key is Key_Return in Qt, while Key_Enter means the one on the keypad. The switch
// has no default, so a compiler can warn when a Key is added without a case here; the return after
// it covers values outside the enum.
Qt::Key QtKey(Key key) {
  switch (key) {
    case Key::kEnter: return Qt::Key_Return;
    case Key::kKeypadEnter: return Qt::Key_Enter;
    case Key::kEscape: return Qt::Key_Escape;
    case Key::kTab: return Qt::Key_Tab;
    case Key::kUp: return Qt::Key_Up;
    case Key::kDown: return Qt::Key_Down;
    case Key::kLeft: return Qt::Key_Left;
    case Key::kRight: return Qt::Key_Right;
  }
  return Qt::Key_unknown;
}

// Qt marks keys from the keypad with KeypadModifier, so the simulated press carries it too.
// Without it, a handler that wrongly accepts only NoModifier would go unnoticed.
Qt::KeyboardModifiers QtModifiers(Key key) { return key == Key::kKeypadEnter ? Qt::KeypadModifier : Qt::NoModifier; }

// Copies the size rather than QRect's right() and bottom(), which lie one pixel inside PixelRect's
// Right() and Bottom().
PixelRect ToPixelRect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

// Where the middle of a widget's text line is drawn, from the window's top.
int TextCentreY(QWidget* widget) {
  // geometry() is relative to the parent, so the result counts from the window's top only for
  // direct children of the window.
  const int top = widget->geometry().top();
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    const QRect inside = label->contentsRect();
    // A vertically centred label draws its line around the middle of its contents; otherwise the
    // line is taken to start at their top, and half a font height leads to its middle.
    if (label->alignment() & Qt::AlignVCenter) return top + inside.center().y();
    return top + inside.top() + QFontMetrics(label->font()).height() / 2;
  }
  // A field places its text line when it is painted: the cursor's rectangle
  // then spans the line.
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    // Rendering into a pixmap forces the paint even while the dialog is not shown; the picture
    // itself is dropped.
    edit->grab();
    return top + edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().y();
  }
  // Only an editable combo box has a line edit. The cursor's rectangle is relative to that edit,
  // so its offset inside the box is added: box top 70, edit top 2 and cursor middle 6 give 78.
  if (auto* combo = qobject_cast<QComboBox*>(widget); combo != nullptr && combo->lineEdit() != nullptr) {
    combo->grab();
    const QRect cursor = combo->lineEdit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    return top + combo->lineEdit()->geometry().top() + cursor.center().y();
  }
  return 0;
}

// A window counts as fixed only when both buttons are absent and its minimum and maximum sizes are
// equal.
bool WindowResizable(const QWidget& window) {
  const Qt::WindowFlags flags = window.windowFlags();
  return (flags & Qt::WindowMinimizeButtonHint) || (flags & Qt::WindowMaximizeButtonHint) ||
         window.minimumSize() != window.maximumSize();
}

// The text of a control and the room it needs in the control's font.
ControlView ViewOf(QWidget* widget, int id, ControlKind kind) {
  ControlView view;
  view.id = id;
  view.kind = kind;
  view.rect = ToPixelRect(widget->geometry());
  view.text_centre_y = TextCentreY(widget);
  view.tooltip = widget->toolTip().toStdString();
  const QFontMetrics metrics(widget->font());
  QString text;
  int needed_width = 0;
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    text = label->text();
    needed_width = metrics.horizontalAdvance(text);
  } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    text = radio->text();
    // The size hint includes the indicator and its spacing, which the text's advance alone would
    // miss.
    needed_width = radio->sizeHint().width();
  } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
    text = check->text();
    needed_width = check->sizeHint().width();
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    text = button->text();
    // One average character is kept free on each side of the caption: a text 30 pixels wide at an
    // average of 6 needs 42.
    needed_width = metrics.horizontalAdvance(text) + 2 * metrics.averageCharWidth();
  } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
    text = box->title();
    needed_width = metrics.horizontalAdvance(text) + 2 * metrics.averageCharWidth();
    // contentsRect() is relative to the box, so it is moved by the box's position to share the
    // coordinates of view.rect.
    view.inside = ToPixelRect(box->contentsRect().translated(box->geometry().topLeft()));
  }
  view.text = text.toStdString();
  // Without this test an empty button or group box caption would still claim its side margins.
  // Edit fields, combo boxes and the progress bar match no branch above and also stay at 0 × 0.
  if (!text.isEmpty()) {
    view.needed_width = needed_width;
    view.needed_height = metrics.height();
  }
  return view;
}

class QtDialogDriver : public DialogDriver {
 public:
  QtDialogDriver(const DialogProgram& program, FrontEndHooks hooks) : dialog_(program, std::move(hooks)) {}

  DialogCore& Core() override { return dialog_.Core(); }

  bool Show() override {
    dialog_.show();
    QApplication::setActiveWindow(&dialog_);
    // Handles events until the window is exposed, and gives false if that times out.
    return QTest::qWaitForWindowExposed(&dialog_);
  }
  bool IsShown() const override { return dialog_.isVisible(); }
  DialogResult Ending() const override { return dialog_.Ending(); }
  DialogResult RunModal(std::function<void()> first) override {
    // The timer is queued before exec() starts, so it can fire only from inside the modal loop.
    // exec() then blocks until the dialog ends, which makes Ending() final below.
    QTimer::singleShot(0, &dialog_, std::move(first));
    dialog_.exec();
    return dialog_.Ending();
  }

  std::string Caption() const override { return dialog_.windowTitle().toStdString(); }
  bool HasIcon() const override { return !dialog_.windowIcon().isNull(); }
  DialogBaseUnits BaseUnits() const override { return BaseUnitsOf(dialog_.font()); }
  PixelSize ClientSize() const override { return {dialog_.width(), dialog_.height()}; }
  std::vector<ControlView> Controls() const override {
    std::vector<ControlView> views;
    const DialogSpec& spec = dialog_.Spec();
    for (size_t i = 0; i < spec.controls.size(); ++i) {
      // Widgets and table entries are paired by position, since statics and group boxes may share
      // kNoId.
      views.push_back(ViewOf(dialog_.ControlsInOrder()[i], spec.controls[i].id, spec.controls[i].kind));
    }
    return views;
  }
  std::vector<std::string> ComboItems(int id) const override {
    std::vector<std::string> items;
    if (auto* combo = Combo(id)) {
      for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
    }
    return items;
  }
  bool ComboEditable(int id) const override { return Combo(id) != nullptr && Combo(id)->isEditable(); }
  bool Resizable() const override { return WindowResizable(dialog_); }

  void SetText(int id, const std::string& text) override {
    // setText() emits textChanged but not textEdited, which is how Qt tells a set text from a
    // typed one. Other kinds of control are left alone.
    if (auto* edit = qobject_cast<QLineEdit*>(dialog_.Control(id))) edit->setText(QString::fromStdString(text));
  }
  void Type(int id, const std::string& text) override {
    QWidget* control = dialog_.Control(id);
    control->setFocus(Qt::OtherFocusReason);
    QLineEdit* edit = qobject_cast<QLineEdit*>(control);
    // The id must name an edit field or an editable combo box; for anything else edit is null
    // here.
    if (auto* combo = qobject_cast<QComboBox*>(control)) edit = combo->lineEdit();
    edit->selectAll();
    // The first key typed replaces the selection, but an empty text sends none, so Delete clears
    // the field.
    if (text.empty()) QTest::keyClick(edit, Qt::Key_Delete);
    // QTest types ASCII keys; any other character comes as the text of a key.
    for (const QChar c : QString::fromStdString(text)) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(edit, c.toLatin1());
      } else {
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    }
  }
  // A check box or radio button takes clicks on its box and text only: the
  // click lands on the box.
  void Click(int id) override {
    QWidget* control = dialog_.Control(id);
    if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
      // The indicator is taken to be at the left end, about as wide as the control is high: height
      // 16 gives the point (8, 8). The default click at the centre could miss a short text.
      const int middle = control->height() / 2;
      QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(middle, middle));
      return;
    }
    QTest::mouseClick(control, Qt::LeftButton);
  }
  bool IsEnabled(int id) const override { return dialog_.Control(id)->isEnabled(); }
  void Focus(int id) override { dialog_.Control(id)->setFocus(Qt::OtherFocusReason); }
  int FocusedId() const override {
    // In an editable combo box the inner line edit can hold the focus, so the walk goes up through
    // the parents until one is a control of the table.
    for (const QWidget* widget = dialog_.focusWidget(); widget != nullptr; widget = widget->parentWidget()) {
      for (const ControlSpec& control : dialog_.Spec().controls) {
        if (control.id != kNoId && dialog_.Control(control.id) == widget) return control.id;
      }
    }
    return kNoId;
  }
  void Press(Key key) override {
    QWidget* target = dialog_.focusWidget() != nullptr ? dialog_.focusWidget() : &dialog_;
    QTest::keyClick(target, QtKey(key), QtModifiers(key));
  }
  void Close() override { dialog_.close(); }

  // A removed window may be hidden first and deleted later, so its existence alone is not enough.
  bool ProgressShown() const override { return Window() != nullptr && Window()->isVisible(); }
  std::string ProgressCaption() const override { return Window() ? Window()->windowTitle().toStdString() : ""; }
  std::string ProgressText() const override { return Window() ? Window()->Text().toStdString() : ""; }
  PixelSize ProgressClientSize() const override {
    return Window() ? PixelSize{Window()->width(), Window()->height()} : PixelSize{};
  }
  DialogBaseUnits ProgressBaseUnits() const override {
    return Window() ? BaseUnitsOf(Window()->font()) : DialogBaseUnits{};
  }
  std::vector<ControlView> ProgressControls() const override {
    if (Window() == nullptr) return {};
    ControlView line = ViewOf(Window()->TextLine(), kNoId, ControlKind::kStatic);
    // The bar goes in as a static without an id. Callers rely on the order: line, bar, button.
    ControlView bar = ViewOf(Window()->Bar(), kNoId, ControlKind::kStatic);
    ControlView button = ViewOf(Window()->CancelButton(), kProgressCancelId, ControlKind::kPushButton);
    return {line, bar, button};
  }
  int ProgressBarValue() const override { return Window() ? Window()->Bar()->value() : -1; }
  bool ProgressResizable() const override { return Window() != nullptr && WindowResizable(*Window()); }
  // Unlike the readers above, the three actions need an existing progress window.
  void ClickProgressCancel() override { QTest::mouseClick(Window()->CancelButton(), Qt::LeftButton); }
  void CloseProgressWindow() override { Window()->close(); }
  void PressInProgressWindow(Key key) override {
    QTest::keyClick(Window()->CancelButton(), QtKey(key), QtModifiers(key));
  }
  void Settle() override {
    // processEvents() does not reliably carry out deleteLater() outside a running event loop, so
    // deferred deletions are sent explicitly first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

 private:
  QComboBox* Combo(int id) const { return qobject_cast<QComboBox*>(dialog_.Control(id)); }
  // Looked up on each use, because the window comes and goes with the runs.
  ProgressWindow* Window() const { return dialog_.CurrentProgressWindow(); }

  MainDialog dialog_;
};

}  // namespace

// Each frame's driver defines this same function, so a test program must link exactly one of them.
std::unique_ptr<DialogDriver> DialogDriver::Open(const DialogProgram& program, FrontEndHooks hooks) {
  return std::make_unique<QtDialogDriver>(program, std::move(hooks));
}

}  // namespace shell
