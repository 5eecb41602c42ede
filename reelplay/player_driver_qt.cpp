// The player window tests' hands on the Qt form: QTest clicks and keys on
// the real widgets, offscreen; the screen read back from what the widget
// paints.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "reelplay/player_driver.h"
#include "reelplay/player_window_qt.h"

namespace reelplay {

namespace {

// Holds the window as a member, so the widgets live as long as the driver. The controls are
// addressed through Label() and Button(), which split the enumeration between them; the movie
// field belongs to neither and is handled before both.
class QtPlayerDriver : public PlayerDriver {
 public:
  explicit QtPlayerDriver(shell::FrontEndHooks hooks) : window_(std::move(hooks)) {
    window_.show();
    // Lets the show and layout events run, so that sizes and visibility are settled before a test
    // reads them.
    QApplication::processEvents();
  }

  PlayerCore& Core() override { return window_.Core(); }

  std::string Text(PlayerControl control) const override {
    // The field has to be asked first: Label() gives null for it and Button() would then answer
    // with the play button.
    if (control == PlayerControl::kField) return window_.MovieField()->text().toStdString();
    if (const QLabel* label = Label(control)) return label->text().toStdString();
    return Button(control)->text().toStdString();
  }

  bool IsEnabled(PlayerControl control) const override {
    if (control == PlayerControl::kField) return window_.MovieField()->isEnabled();
    if (const QLabel* label = Label(control)) return label->isEnabled();
    return Button(control)->isEnabled();
  }

  bool SliderEnabled() const override { return window_.FrameSlider()->isEnabled(); }
  int SliderValue() const override { return window_.FrameSlider()->value(); }
  int SliderMaximum() const override { return window_.FrameSlider()->maximum(); }

  PaintedScreen Screen() override {
    // RGB32 makes each pixel one QRgb with 0xff in its top byte, which the mask below removes:
    // 0xff102030 is stored as 0x102030.
    const QImage shown = window_.Screen()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    PaintedScreen screen{shown.width(), shown.height(), {}};
    for (int y = 0; y < shown.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
      for (int x = 0; x < shown.width(); ++x) screen.pixels.push_back(line[x] & 0xffffffu);
    }
    return screen;
  }

  std::vector<TextRoom> TextRooms() const override {
    std::vector<TextRoom> rooms;
    for (QLabel* label : {window_.MovieLabel(), window_.FrameText(), window_.WaitText(), window_.KeptText(),
                          window_.TimeLabel(), window_.SoundText()}) {
      rooms.push_back({label->text().toStdString(), label->width(), label->sizeHint().width()});
    }
    for (QPushButton* button : {window_.PlayButton(), window_.BrowseButton(), window_.ExitButton()}) {
      // A button's size hint also takes in its frame and the style's padding, so the text alone is
      // measured here.
      rooms.push_back({button->text().toStdString(), button->width(), button->fontMetrics().horizontalAdvance(button->text())});
    }
    return rooms;
  }

  std::string Caption() const override { return window_.windowTitle().toStdString(); }
  bool Resizable() const override { return window_.minimumSize() != window_.maximumSize(); }
  bool IsShown() const override { return window_.isVisible(); }

  void Type(const std::string& text) override {
    QLineEdit* field = window_.MovieField();
    field->setFocus();
    // With everything selected, the first key typed replaces the old text.
    field->selectAll();
    QTest::keyClicks(field, QString::fromStdString(text));
  }

  void PressEnterInField() override { QTest::keyClick(window_.MovieField(), Qt::Key_Return); }

  void Click(PlayerControl button) override { QTest::mouseClick(Button(button), Qt::LeftButton); }

  void DragSlider(int k) override {
    QSlider* slider = window_.FrameSlider();
    // While the slider is down, isSliderDown() is true as the value changes, as in a real drag;
    // raising it afterwards emits sliderReleased. setValue keeps k within the slider's range.
    slider->setSliderDown(true);
    slider->setValue(k);
    slider->setSliderDown(false);
  }

  void PressRightOnSlider() override {
    window_.FrameSlider()->setFocus();
    QTest::keyClick(window_.FrameSlider(), Qt::Key_Right);
  }

  void Close() override {
    window_.close();
    QApplication::processEvents();
  }

  void Wait(int ms) override {
    if (ms <= 0) {
      QApplication::processEvents();
    } else {
      // qWait keeps handling events while it waits, so the window's timers go on firing.
      QTest::qWait(ms);
    }
  }

 private:
  QLabel* Label(PlayerControl control) const {
    switch (control) {
      case PlayerControl::kFieldLabel: return window_.MovieLabel();
      case PlayerControl::kSourceFrame: return window_.FrameText();
      case PlayerControl::kWait: return window_.WaitText();
      case PlayerControl::kKept: return window_.KeptText();
      case PlayerControl::kTime: return window_.TimeLabel();
      case PlayerControl::kSound: return window_.SoundText();
      // Null tells the caller that the control is no label.
      default: return nullptr;
    }
  }

  QPushButton* Button(PlayerControl control) const {
    switch (control) {
      case PlayerControl::kBrowse: return window_.BrowseButton();
      case PlayerControl::kExit: return window_.ExitButton();
      // Reached for kPlay and for whatever else is passed, which is why Text() and IsEnabled()
      // sort out the field and the labels first.
      default: return window_.PlayButton();
    }
  }

  PlayerWindow window_;
};

}  // namespace

// Each form's driver file defines this same function, so a test program can link only one of them.
std::unique_ptr<PlayerDriver> PlayerDriver::Open(shell::FrontEndHooks hooks) {
  return std::make_unique<QtPlayerDriver>(std::move(hooks));
}

}  // namespace reelplay
