/*
 * Gives the player its Qt window and leaves the decisions about playback to core_. Clicks, slider
 * moves and timer ticks are passed to core_, which is handed this window and the sound when it is
 * made. The window's other methods carry out single steps on the widgets: setting the field,
 * slider, screen and texts, starting or stopping the poll, and opening boxes. Since setting the
 * slider from the program sends the same signal as a drag, setting_slider_ is raised around such
 * changes to keep them from coming back to core_ as user input.
 */
#include "reelplay/player_window_qt.h"

#include <algorithm>
#include <optional>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "reelplay/play_run.h"
#include "shell/dialog/dialog_font.h"
#include "shell/dialog/file_chooser.h"
#include "shell/dialog/program_icon.h"
#include "shell/message_language.h"

namespace reelplay {

namespace {

QString Text(std::string_view text) { return shell::ToQString(text); }

// One of the window's texts in the dialogs' language.
QString Shown(std::string_view japanese) { return shell::ToQString(shell::DialogText(japanese)); }

}  // namespace

ScreenView::ScreenView(QWidget* parent) : QWidget(parent) {
  setFixedSize(kScreenViewWidth, kScreenViewHeight);
  // Promises Qt that paintEvent fills the whole widget, which holds as long as the image is as
  // large as the widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  image_ = QImage(kScreenViewWidth, kScreenViewHeight, QImage::Format_RGB32);
  // Black is what shows until the first SetImage.
  image_.fill(Qt::black);
}

void ScreenView::SetImage(const QImage& image) {
  image_ = image;
  // Schedules the painting for the event loop; nothing is drawn within this call.
  update();
}

void ScreenView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

PlayerWindow::PlayerWindow(shell::FrontEndHooks hooks)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      core_(*this, sound_, std::move(hooks)) {
  setObjectName(Text(kProgramName));
  setWindowTitle(Text(kProgramName));
  setWindowIcon(shell::MakeProgramIcon(shell::IconKind::kFilmReel));
  // Has to come before BuildControls, which turns dialog units into pixels by this font.
  setFont(shell::DialogFont(shell::kMainDialogPoints));
  BuildControls();
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kClockPollMs);
  connect(&timer_, &QTimer::timeout, this, [this] { core_.ShowClockTick(); });
  // Fills the labels, which BuildControls creates empty, and sets whether play and slider can be
  // used before a movie is loaded.
  ShowTexts(core_.Texts());
  field_->setFocus(Qt::OtherFocusReason);
}

// Ends the polling before the members its handler uses are destroyed.
PlayerWindow::~PlayerWindow() { timer_.stop(); }

void PlayerWindow::BuildControls() {
  const shell::DialogBaseUnits base = shell::BaseUnitsOf(font());
  const int margin = shell::HorizontalPixels(kPlayerMarginUnits, base);
  const int spacing = shell::VerticalPixels(kPlayerSpacingUnits, base);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(margin, margin, margin, margin);
  column->setSpacing(spacing);
  // Ties the window to the size of its controls, so the user cannot resize it.
  column->setSizeConstraint(QLayout::SetFixedSize);

  field_label_ = new QLabel(Shown(kMovieFieldLabel), this);
  column->addWidget(field_label_);
  auto* field_row = new QHBoxLayout;
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("movie_field"));
  browse_ = new QPushButton(Shown(kBrowseText), this);
  browse_->setObjectName(QStringLiteral("browse"));
  // Keeps Enter from clicking the button when it has the focus; the same goes for play and exit
  // below.
  browse_->setAutoDefault(false);
  browse_->setFixedSize(shell::HorizontalPixels(kPlayerBrowseWidthUnits, base),
                        shell::VerticalPixels(kPlayerFileRowHeightUnits, base));
  field_->setFixedHeight(shell::VerticalPixels(kPlayerFileRowHeightUnits, base));
  field_row->addWidget(field_, 1);
  field_row->addWidget(browse_);
  column->addLayout(field_row);

  screen_ = new ScreenView(this);
  screen_->setObjectName(QStringLiteral("screen"));
  column->addWidget(screen_, 0, Qt::AlignHCenter);

  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName(QStringLiteral("frame_slider"));
  // A single position until SetSliderRange gives the movie's own range.
  slider_->setRange(0, 0);
  slider_->setPageStep(1);
  column->addWidget(slider_);

  auto* info_row = new QHBoxLayout;
  play_ = new QPushButton(Shown(kPlayText), this);
  play_->setObjectName(QStringLiteral("play"));
  play_->setAutoDefault(false);
  play_->setFixedSize(shell::HorizontalPixels(kPlayerButtonWidthUnits, base),
                      shell::VerticalPixels(kPlayerButtonHeightUnits, base));
  frame_text_ = new QLabel(this);
  wait_text_ = new QLabel(this);
  kept_text_ = new QLabel(this);
  time_text_ = new QLabel(this);
  exit_ = new QPushButton(Shown(kExitText), this);
  exit_->setObjectName(QStringLiteral("exit"));
  exit_->setAutoDefault(false);
  exit_->setFixedSize(shell::HorizontalPixels(kPlayerButtonWidthUnits, base),
                      shell::VerticalPixels(kPlayerButtonHeightUnits, base));
  info_row->addWidget(play_);
  info_row->addSpacing(margin);
  for (QLabel* label : {frame_text_, wait_text_, kept_text_}) {
    info_row->addWidget(label);
    info_row->addSpacing(margin);
  }
  // Takes up the spare width, which keeps the time at the right edge.
  info_row->addStretch(1);
  info_row->addWidget(time_text_);
  column->addLayout(info_row);

  auto* last_row = new QHBoxLayout;
  sound_text_ = new QLabel(this);
  last_row->addWidget(sound_text_, 1);
  last_row->addWidget(exit_);
  column->addLayout(last_row);

  // returnPressed comes from the field itself, so it arrives although keyPressEvent drops Enter
  // for the dialog.
  connect(field_, &QLineEdit::returnPressed, this, [this] { LoadMovie(field_->text()); });
  connect(browse_, &QPushButton::clicked, this, [this] { core_.BrowseClicked(); });
  connect(play_, &QPushButton::clicked, this, [this] { core_.TogglePlay(); });
  connect(exit_, &QPushButton::clicked, this, &PlayerWindow::reject);
  connect(slider_, &QSlider::valueChanged, this, [this](int k) {
    // Lets only the user's moves through; those made by SetSliderRange and SetSliderValue stop
    // here.
    if (!setting_slider_) core_.SliderMoved(k);
  });
  connect(slider_, &QSlider::sliderReleased, this, [this] { core_.SliderReleased(); });
}

bool PlayerWindow::LoadMovie(const QString& argument) { return core_.LoadMovie(argument.toStdString()); }

void PlayerWindow::SetFieldText(std::string_view text) { field_->setText(Text(text)); }

// Builds a palette image from one colour index a pixel. `doubled` must hold the full view, 512 ×
// 424 = 217,088 bytes, row after row without gaps. The bytes are copied, so the caller may reuse
// the vector afterwards.
void PlayerWindow::ShowScreen(const std::vector<uint8_t>& doubled, const std::array<Rgb, kScreenColours>& colours) {
  QImage image(kScreenViewWidth, kScreenViewHeight, QImage::Format_Indexed8);
  image.setColorCount(kScreenColours);
  for (int i = 0; i < kScreenColours; ++i) {
    const Rgb& c = colours[static_cast<size_t>(i)];
    image.setColor(i, qRgb(c.r, c.g, c.b));
  }
  for (int y = 0; y < kScreenViewHeight; ++y) {
    // scanLine gives the start of each row, so the copy does not depend on how QImage pads its
    // rows.
    std::copy_n(doubled.data() + static_cast<size_t>(y) * kScreenViewWidth, kScreenViewWidth, image.scanLine(y));
  }
  screen_->SetImage(image);
}

void PlayerWindow::SetSliderRange(int last) {
  setting_slider_ = true;
  // `last` is itself a valid position. Qt moves a value outside the new range to its nearest end
  // and reports that as a change, hence the flag.
  slider_->setRange(0, last);
  setting_slider_ = false;
}

void PlayerWindow::SetSliderValue(int k) {
  setting_slider_ = true;
  // Qt limits the value to the present range, so a new movie's range has to be set before a
  // position in it.
  slider_->setValue(k);
  setting_slider_ = false;
}

// True from pressing the handle until letting it go, even when it is not moved.
bool PlayerWindow::SliderHeld() const { return slider_->isSliderDown(); }

void PlayerWindow::ShowTexts(const PlayerTexts& texts) {
  play_->setEnabled(texts.loaded);
  slider_->setEnabled(texts.loaded);
  // The texts are put up as they come, through Text and not Shown: unlike the fixed labels, they
  // are not translated here.
  play_->setText(Text(texts.play_button));
  frame_text_->setText(Text(texts.source_frame));
  wait_text_->setText(Text(texts.wait));
  kept_text_->setText(Text(texts.kept));
  time_text_->setText(Text(texts.time));
  sound_text_->setText(Text(texts.sound));
}

// Starting a timer that already runs only begins its interval again, so there is never a second
// poll beside the first.
void PlayerWindow::StartClockPoll() { timer_.start(); }

void PlayerWindow::StopClockPoll() { timer_.stop(); }

void PlayerWindow::ShowMessageBox(std::string_view caption, std::string_view text) {
  QMessageBox box(QMessageBox::NoIcon, Text(caption), Text(text), QMessageBox::Ok, this);
  // Returns when the box is closed. Its own event loop runs meanwhile, so the clock poll goes on
  // unless it was stopped before.
  box.exec();
}

std::optional<std::string> PlayerWindow::ChooseFile(const shell::BrowseFilter& filter) {
  const std::optional<QString> path = shell::ChooseFileWithDialog(this, filter);
  // No value means the user cancelled, which is different from an empty path.
  if (!path) return std::nullopt;
  return path->toStdString();
}

void PlayerWindow::reject() {
  // core_ hears of the closing while the window is still up; the close box and the exit button
  // both come through here.
  core_.Closing();
  QDialog::reject();
}

// Enter and Escape do nothing by themselves, as in the other dialogs; Enter
// in the movie field reads the movie.
void PlayerWindow::keyPressEvent(QKeyEvent* event) {
  // Passed on, Escape would reach reject and close the window.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

}  // namespace reelplay
