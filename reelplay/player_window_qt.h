// reelplay's player window on Qt: a field and browse button for the movie
// folder (or any file in it), the screen at double size as the player shows
// it, a play/pause button, a slider over the kept frames, the source frame
// number and wait of the kept frame on the screen, the time, and the sound.
// What it does is PlayerCore's; this is the window around it.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include <QDialog>
#include <QImage>
#include <QTimer>

#include "reelplay/player_core.h"
#include "shell/dialog/dialog_core.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace reelplay {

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

class PlayerWindow : public QDialog, private PlayerFace {
  Q_OBJECT

 public:
  // The hooks stand in for the message box, the clock and the file-open
  // dialog (PlayerCore).
  explicit PlayerWindow(shell::FrontEndHooks hooks = {});
  ~PlayerWindow() override;

  PlayerCore& Core() { return core_; }
  const PlayerCore& Core() const { return core_; }
  bool LoadMovie(const QString& argument);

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

  // The close box, the exit button and a stop request end playback first.
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // PlayerFace
  void SetFieldText(std::string_view text) override;
  void ShowScreen(const std::vector<uint8_t>& doubled, const std::array<Rgb, kScreenColours>& colours) override;
  void SetSliderRange(int last) override;
  void SetSliderValue(int k) override;
  bool SliderHeld() const override;
  void ShowTexts(const PlayerTexts& texts) override;
  void StartClockPoll() override;
  void StopClockPoll() override;
  void ShowMessageBox(std::string_view caption, std::string_view text) override;
  std::optional<std::string> ChooseFile(const shell::BrowseFilter& filter) override;

  void BuildControls();

  PlayerSound sound_;
  PlayerCore core_;
  QTimer timer_;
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
