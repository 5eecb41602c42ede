// reelplay's player window: a field and browse button for the movie folder
// (or any file in it), the screen at double size as the player shows it, a
// play/pause button, a slider over the kept frames, the source frame number
// and wait of the kept frame on the screen, the time, and the sound.
//
// Playback runs in ticks of 1/60 s: each kept frame takes the screen when its
// wait has passed and stays until the next one, so a dropped frame's time
// shows the picture before it. The window reads its clock (the steady
// clock, or the test's through the hooks) every few milliseconds while it
// plays; the screen always shows the tick the clock gives.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include <QDialog>
#include <QImage>
#include <QTimer>

#include "reelplay/player_clock.h"
#include "reelplay/player_movie.h"
#include "reelplay/player_sound.h"
#include "shell/dialog/dialog_core.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace reelplay {

// The window's own texts in Japanese; the dialogs' language decides what it
// shows (English from the catalogue, as in the other dialogs).
inline constexpr std::string_view kMovieFieldLabel = "ムービーフォルダ（またはその中のファイル）";
inline constexpr std::string_view kBrowseText = "参照";
inline constexpr std::string_view kExitText = "終了";
inline constexpr std::string_view kPlayText = "再生";
inline constexpr std::string_view kPauseText = "一時停止";
inline constexpr std::string_view kNoValueText = "－";  // no movie, or before the first kept frame
inline constexpr int kClockPollMs = 4;  // well inside a tick of 16.7 ms

// The browse button's choice: the movie's index (any file of the folder would do).
inline constexpr shell::BrowseFilter kMovieFilter = {"DAT File  （ *.DAT ）", "*.dat", "DAT"};

// The screen at double size: 512 × 424 pixels drawn from an image of that size.
class ScreenView : public QWidget {
 public:
  explicit ScreenView(QWidget* parent);
  void SetImage(const QImage& image);
  const QImage& Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

class PlayerWindow : public QDialog {
  Q_OBJECT

 public:
  // hooks.port.show_message and now_ms and hooks.choose_file stand in for the
  // message box, the clock and the file-open dialog (tests, screenshots); the
  // message hook gets the text as the box would show it, in the dialogs'
  // language.
  explicit PlayerWindow(shell::FrontEndHooks hooks = {});
  ~PlayerWindow() override;

  // Reads the movie `argument` names and shows its first kept frame. When it
  // cannot be played, its message is shown, the movie shown before stays and
  // the result is false.
  bool LoadMovie(const QString& argument);
  bool HasMovie() const { return movie_ != nullptr; }
  const PlayerMovie* Movie() const { return movie_.get(); }

  void Play();
  void Pause();
  void TogglePlay();
  bool Playing() const { return clock_.Running(); }
  // Reads the clock and shows the screen at its tick; stops at the end.
  void ShowClockTick();
  // Shows kept frame k, as the slider does.
  void ShowKeptFrame(int k);

  int64_t CurrentTick() const { return shown_tick_; }
  int CurrentKeptFrame() const { return shown_kept_; }

  QLabel* MovieLabel() const { return field_label_; }
  QLineEdit* MovieField() const { return field_; }
  QPushButton* BrowseButton() const { return browse_; }
  QPushButton* PlayButton() const { return play_; }
  QPushButton* ExitButton() const { return exit_; }
  QSlider* FrameSlider() const { return slider_; }
  QLabel* FrameText() const { return frame_text_; }
  QLabel* WaitText() const { return wait_text_; }
  QLabel* KeptText() const { return kept_text_; }
  QLabel* TimeLabel() const { return time_text_; }
  QLabel* SoundText() const { return sound_text_; }
  ScreenView* Screen() const { return screen_; }
  const PlayerSound& Sound() const { return *sound_; }

  // The close box, the exit button and a stop request end playback first.
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void Browse();
  void SliderMoved(int k);
  void ShowTick(int64_t tick);
  void ShowLabels();
  void ShowMessage(std::string_view text);
  int64_t NowMs() const;

  shell::FrontEndHooks hooks_;
  std::unique_ptr<PlayerMovie> movie_;
  std::unique_ptr<PlayerSound> sound_;
  PlaybackClock clock_;
  QTimer timer_;
  ScreenPicture picture_;
  std::vector<uint8_t> doubled_;
  int64_t shown_tick_ = 0;
  int shown_kept_ = kNoKeptFrame;
  bool picture_valid_ = false;
  bool setting_slider_ = false;  // the window moves the slider itself

  QLabel* field_label_ = nullptr;
  QLineEdit* field_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* play_ = nullptr;
  QPushButton* exit_ = nullptr;
  QSlider* slider_ = nullptr;
  QLabel* frame_text_ = nullptr;
  QLabel* wait_text_ = nullptr;
  QLabel* time_text_ = nullptr;
  QLabel* kept_text_ = nullptr;
  QLabel* sound_text_ = nullptr;
  ScreenView* screen_ = nullptr;
};

}  // namespace reelplay
