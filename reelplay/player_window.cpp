/*
 * Plays a movie in a dialog, with one clock deciding what is on the screen. LoadMovie puts a
 * movie, its samples and its end tick in place; while playing, a timer calls ShowClockTick, which
 * asks the clock for its tick and passes it to ShowTick for the picture, slider and labels. The
 * slider works the other way: ShowKeptFrame moves the clock to the chosen frame's tick and then
 * shows it. The sound runs on its own once started, so it is started again whenever the clock is
 * moved during play. The movie owns the samples being played, so the sound must let go of them
 * before the movie is replaced.
 */
#include "reelplay/player_window.h"

#include <algorithm>
#include <chrono>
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

#include "reelplay/contact_sheet.h"
#include "reelplay/play_run.h"
#include "shell/dialog/dialog_font.h"
#include "shell/dialog/file_chooser.h"
#include "shell/dialog/program_icon.h"
#include "shell/message_language.h"

namespace reelplay {

namespace {

constexpr int kScreenViewWidth = 2 * kScreenWidth;
constexpr int kScreenViewHeight = 2 * kScreenHeight;

// Room around and between the controls, in dialog units.
constexpr int kMarginUnits = 10;
constexpr int kSpacingUnits = 4;
// The file row and the buttons are as tall as in the other dialogs.
constexpr int kFileRowHeightUnits = 22;
constexpr int kButtonHeightUnits = 24;
constexpr int kButtonWidthUnits = 50;
constexpr int kBrowseWidthUnits = 40;

// The names of the information row's labels, before their values.
constexpr std::string_view kSourceFrameName = "元フレーム";
constexpr std::string_view kWaitName = "ウェイト";
constexpr std::string_view kKeptName = "保持";

QString Text(std::string_view text) { return shell::ToQString(text); }

// One of the window's texts in the dialogs' language.
QString Shown(std::string_view japanese) { return shell::ToQString(shell::DialogText(japanese)); }

// A label of the information row: its Japanese name and value, shown in the
// dialogs' language ("元フレーム 72" or "Source frame 72").
QString LabelText(std::string_view name, std::string_view value) {
  // Name and value are joined before the lookup, so DialogText gets the whole text with the number
  // in it.
  return Shown(std::string(name) + " " + std::string(value));
}

}  // namespace

ScreenView::ScreenView(QWidget* parent) : QWidget(parent) {
  setFixedSize(kScreenViewWidth, kScreenViewHeight);
  // Qt then no longer clears the background, so paintEvent has to cover the whole widget; the
  // image has the widget's size for that reason.
  setAttribute(Qt::WA_OpaquePaintEvent);
  image_ = QImage(kScreenViewWidth, kScreenViewHeight, QImage::Format_RGB32);
  image_.fill(Qt::black);
}

void ScreenView::SetImage(const QImage& image) {
  image_ = image;
  // Only asks for a repaint; several images set before the event loop runs again lead to one
  // painting, of the last.
  update();
}

void ScreenView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Drawn without scaling: a smaller image would leave old pixels around it.
  painter.drawImage(0, 0, image_);
}

PlayerWindow::PlayerWindow(shell::FrontEndHooks hooks)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      hooks_(std::move(hooks)),
      sound_(std::make_unique<PlayerSound>(this)) {
  setObjectName(Text(kProgramName));
  setWindowTitle(Text(kProgramName));
  setWindowIcon(shell::MakeProgramIcon(shell::IconKind::kFilmReel));
  setFont(shell::DialogFont(shell::kMainDialogPoints));
  // Comes after setFont, because the control sizes are worked out from the dialog's font, and
  // before ShowLabels, which writes to the labels made here.
  BuildControls();
  timer_.setTimerType(Qt::PreciseTimer);
  // The interval sets only how soon a new tick is noticed. Time comes from the clock, so a late
  // poll skips ticks and does not slow the movie down.
  timer_.setInterval(kClockPollMs);
  connect(&timer_, &QTimer::timeout, this, &PlayerWindow::ShowClockTick);
  ShowLabels();
  field_->setFocus(Qt::OtherFocusReason);
}

PlayerWindow::~PlayerWindow() {
  timer_.stop();
  sound_->SetSamples({}, 0);  // the samples go with the movie
}

void PlayerWindow::BuildControls() {
  const shell::DialogBaseUnits base = shell::BaseUnitsOf(font());
  const int margin = shell::HorizontalPixels(kMarginUnits, base);
  const int spacing = shell::VerticalPixels(kSpacingUnits, base);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(margin, margin, margin, margin);
  column->setSpacing(spacing);
  // The window always takes the size its controls ask for and cannot be resized by hand.
  column->setSizeConstraint(QLayout::SetFixedSize);

  field_label_ = new QLabel(Shown(kMovieFieldLabel), this);
  column->addWidget(field_label_);
  auto* field_row = new QHBoxLayout;
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("movie_field"));
  browse_ = new QPushButton(Shown(kBrowseText), this);
  browse_->setObjectName(QStringLiteral("browse"));
  // A dialog's buttons are auto-default unless told otherwise, and would then take Enter as a
  // click when focused.
  browse_->setAutoDefault(false);
  browse_->setFixedSize(shell::HorizontalPixels(kBrowseWidthUnits, base), shell::VerticalPixels(kFileRowHeightUnits, base));
  field_->setFixedHeight(shell::VerticalPixels(kFileRowHeightUnits, base));
  field_row->addWidget(field_, 1);
  field_row->addWidget(browse_);
  column->addLayout(field_row);

  screen_ = new ScreenView(this);
  screen_->setObjectName(QStringLiteral("screen"));
  column->addWidget(screen_, 0, Qt::AlignHCenter);

  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName(QStringLiteral("frame_slider"));
  slider_->setRange(0, 0);
  // A click beside the handle, or Page Up and Page Down, moves by a single kept frame.
  slider_->setPageStep(1);
  column->addWidget(slider_);

  auto* info_row = new QHBoxLayout;
  play_ = new QPushButton(Shown(kPlayText), this);
  play_->setObjectName(QStringLiteral("play"));
  play_->setAutoDefault(false);
  play_->setFixedSize(shell::HorizontalPixels(kButtonWidthUnits, base), shell::VerticalPixels(kButtonHeightUnits, base));
  frame_text_ = new QLabel(this);
  wait_text_ = new QLabel(this);
  kept_text_ = new QLabel(this);
  time_text_ = new QLabel(this);
  exit_ = new QPushButton(Shown(kExitText), this);
  exit_->setObjectName(QStringLiteral("exit"));
  exit_->setAutoDefault(false);
  exit_->setFixedSize(shell::HorizontalPixels(kButtonWidthUnits, base), shell::VerticalPixels(kButtonHeightUnits, base));
  info_row->addWidget(play_);
  info_row->addSpacing(margin);
  for (QLabel* label : {frame_text_, wait_text_, kept_text_}) {
    info_row->addWidget(label);
    info_row->addSpacing(margin);
  }
  info_row->addStretch(1);
  info_row->addWidget(time_text_);
  column->addLayout(info_row);

  auto* last_row = new QHBoxLayout;
  sound_text_ = new QLabel(this);
  last_row->addWidget(sound_text_, 1);
  last_row->addWidget(exit_);
  column->addLayout(last_row);

  connect(field_, &QLineEdit::returnPressed, this, [this] { LoadMovie(field_->text()); });
  connect(browse_, &QPushButton::clicked, this, &PlayerWindow::Browse);
  connect(play_, &QPushButton::clicked, this, &PlayerWindow::TogglePlay);
  connect(exit_, &QPushButton::clicked, this, &PlayerWindow::reject);
  // valueChanged is also sent when the program sets the value, so SliderMoved checks
  // setting_slider_ to tell the two apart.
  connect(slider_, &QSlider::valueChanged, this, &PlayerWindow::SliderMoved);
  // ShowKeptFrame leaves the sound alone while the handle is held; on release it starts at the
  // tick the clock has reached by then.
  connect(slider_, &QSlider::sliderReleased, this, [this] {
    if (Playing()) sound_->Start(clock_.TickAt(NowMs()));
  });
}

int64_t PlayerWindow::NowMs() const {
  if (hooks_.port.now_ms) return hooks_.port.now_ms();
  using namespace std::chrono;
  // The steady clock has an arbitrary zero and does not jump when the system time is set; only
  // differences between two readings mean anything.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void PlayerWindow::ShowMessage(std::string_view text) {
  // Translated before the choice of hook or box, so both get the same text.
  const std::string shown = shell::DialogText(text);
  if (hooks_.port.show_message) {
    hooks_.port.show_message(kProgramName, shown, shell::MessageIcon::kNone);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, Text(kProgramName), Text(shown), QMessageBox::Ok, this);
  box.exec();
}

bool PlayerWindow::LoadMovie(const QString& argument) {
  field_->setText(argument);
  // Loaded into a new object, so that a failure leaves the present movie, its clock and its sound
  // untouched. Only the field's text has changed by then.
  auto movie = std::make_unique<PlayerMovie>();
  const std::string message = movie->Load(argument.toStdString());
  if (!message.empty()) {
    ShowMessage(message);
    return false;
  }
  // Must run while the old movie is still in place: when playing, Pause shows a last tick, and
  // ShowTick draws from movie_.
  Pause();
  // The sound's view points into the old movie, which the next line destroys.
  sound_->SetSamples({}, 0);
  movie_ = std::move(movie);
  sound_->SetSamples(movie_->Sound(), movie_->EndTick());
  clock_ = PlaybackClock{};
  clock_.SetEnd(movie_->EndTick());
  // Both movies may be at the same kept frame number, for example 0; without this ShowTick would
  // take the old movie's picture for the new one's and not draw.
  picture_valid_ = false;
  setting_slider_ = true;
  // A shorter range can change the slider's value and send valueChanged, which the flag keeps from
  // moving the clock. Ten kept frames give the range 0 to 9.
  slider_->setRange(0, static_cast<int>(movie_->KeptFrames()) - 1);
  setting_slider_ = false;
  ShowKeptFrame(0);
  return true;
}

void PlayerWindow::Browse() {
  std::optional<std::string> chosen;
  if (hooks_.choose_file) {
    chosen = hooks_.choose_file(kMovieFilter);
  } else if (const std::optional<QString> path = shell::ChooseFileWithDialog(this, kMovieFilter)) {
    chosen = path->toStdString();
  }
  // A cancelled choice leaves the field and the movie as they are.
  if (chosen) LoadMovie(Text(*chosen));
}

void PlayerWindow::Play() {
  if (movie_ == nullptr || Playing()) return;
  const int64_t now = NowMs();
  clock_.Start(now);
  // Uses the same reading as the clock's start, so picture and sound begin at the same tick.
  sound_->Start(clock_.TickAt(now));
  timer_.start();
  // Shows the first tick without waiting for the timer, and turns the button's text to pause.
  ShowClockTick();
}

void PlayerWindow::Pause() {
  timer_.stop();
  sound_->Stop();
  // With the clock stopped there is nothing more to do, so a second call changes nothing on the
  // screen.
  if (!Playing()) return;
  clock_.Stop(NowMs());
  // Comes after the clock has stopped, so that ShowLabels finds Playing() false and puts the play
  // text back on the button.
  ShowTick(clock_.TickAt(0));
}

void PlayerWindow::TogglePlay() {
  if (Playing()) {
    Pause();
  } else {
    Play();
  }
}

void PlayerWindow::ShowClockTick() {
  if (movie_ == nullptr) return;
  const int64_t now = NowMs();
  ShowTick(clock_.TickAt(now));
  // Tested after ShowTick with the same reading, so the end tick is on the screen before playback
  // stops. Playing() is asked here because ShowTick itself pauses when a drawing fails.
  if (Playing() && clock_.AtEnd(now)) Pause();
}

void PlayerWindow::ShowKeptFrame(int k) {
  if (movie_ == nullptr || k < 0 || static_cast<size_t>(k) >= movie_->KeptFrames()) return;
  const int64_t now = NowMs();
  // Moves the clock and not just the picture, so a movie that is playing goes on from the chosen
  // frame.
  clock_.MoveTo(movie_->Played().frames[static_cast<size_t>(k)].shown_tick, now);
  ShowTick(clock_.TickAt(now));
  // A drag passes many frames; starting the sound at each would make it stutter, so sliderReleased
  // does it once at the end.
  if (Playing() && !slider_->isSliderDown()) sound_->Start(clock_.TickAt(now));
}

void PlayerWindow::SliderMoved(int k) {
  if (setting_slider_) return;
  ShowKeptFrame(k);
}

// Needs a movie: ShowClockTick and ShowKeptFrame check for one, and Pause comes here only while
// playing, which Play allows only with a movie.
void PlayerWindow::ShowTick(int64_t tick) {
  shown_tick_ = tick;
  const int k = movie_->KeptFrameAtTick(tick);
  // The timer polls every 4 ms and a tick lasts 16.7 ms, so about four polls fall in one tick, and
  // a frame may stay for many ticks. The picture is drawn only when the kept frame changes or none
  // of this movie has been drawn yet.
  if (k != shown_kept_ || !picture_valid_) {
    const std::string message = movie_->DrawTick(tick, picture_);
    if (!message.empty()) {
      Pause();
      ShowMessage(message);
      return;
    }
    shown_kept_ = k;
    picture_valid_ = true;
    DoubleSize(picture_, doubled_);
    // One byte a pixel, an index into the colour table, which is the form doubled_ already has.
    QImage image(kScreenViewWidth, kScreenViewHeight, QImage::Format_Indexed8);
    image.setColorCount(kScreenColours);
    for (int i = 0; i < kScreenColours; ++i) {
      const Rgb& c = picture_.colours[static_cast<size_t>(i)];
      image.setColor(i, qRgb(c.r, c.g, c.b));
    }
    for (int y = 0; y < kScreenViewHeight; ++y) {
      // Copied row by row because QImage decides where its rows start; in doubled_ they follow
      // each other directly, so row 1 starts at byte 512.
      std::copy_n(doubled_.data() + static_cast<size_t>(y) * kScreenViewWidth, kScreenViewWidth, image.scanLine(y));
    }
    screen_->SetImage(image);
  }
  setting_slider_ = true;
  // The slider has no place for "before the first kept frame", so a negative k puts it at 0.
  slider_->setValue(std::max(k, 0));
  setting_slider_ = false;
  // Outside the test above, as the time moves on while the picture stays.
  ShowLabels();
}

void PlayerWindow::ShowLabels() {
  const bool loaded = movie_ != nullptr;
  play_->setEnabled(loaded);
  slider_->setEnabled(loaded);
  play_->setText(Shown(Playing() ? kPauseText : kPlayText));
  const KeptFrame* kept = nullptr;
  // Stays null without a movie or before its first kept frame; the labels then show the no-value
  // sign.
  if (loaded && shown_kept_ != kNoKeptFrame) kept = &movie_->Played().frames[static_cast<size_t>(shown_kept_)];
  const std::string none = shell::DialogText(kNoValueText);
  const auto value = [&none](bool known, int64_t n) { return known ? std::to_string(n) : none; };
  // Arguments are worked out before value() looks at `known`, so a null `kept` has to be tested
  // here as well.
  frame_text_->setText(LabelText(kSourceFrameName, value(kept != nullptr, kept ? kept->source_frame : 0)));
  wait_text_->setText(LabelText(kWaitName, value(kept != nullptr, kept ? kept->wait : 0)));
  const int64_t kept_count = loaded ? static_cast<int64_t>(movie_->KeptFrames()) : 0;
  // Counted from 1 for the viewer: frame 0 of ten shows as "1 / 10".
  kept_text_->setText(LabelText(kKeptName, value(kept != nullptr, shown_kept_ + 1) + " / " + value(loaded, kept_count)));
  time_text_->setText(Text(TimeText(loaded ? shown_tick_ : 0)) + QStringLiteral(" / ") + Text(TimeText(loaded ? movie_->EndTick() : 0)));
  sound_text_->setText(loaded ? sound_->State() : QString());
}

void PlayerWindow::reject() {
  // The dialog object can outlive its closing, so the timer and the sound are stopped here and not
  // left to the destructor.
  Pause();
  QDialog::reject();
}

// Enter and Escape do nothing by themselves, as in the other dialogs; Enter
// in the movie field reads the movie.
void PlayerWindow::keyPressEvent(QKeyEvent* event) {
  // QDialog's own handler would close the window on Escape and press the default button on Enter.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

}  // namespace reelplay
