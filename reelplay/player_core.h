// What reelplay's player window does, without a toolkit: the movie it holds,
// the playback clock, the kept frame on the screen, the texts its labels
// show and what the user's actions do. Each form of the window (Qt,
// player_window_qt.cpp; Win32, player_window_win32.cpp) makes the controls,
// implements PlayerFace and passes the user's actions in, so both behave
// alike.
//
// Playback runs in ticks of 1/60 s: each kept frame takes the screen when its
// wait has passed and stays until the next one, so a dropped frame's time
// shows the picture before it. The form calls ClockTick every few
// milliseconds while the core plays; the screen always shows the tick the
// clock gives (the steady clock, or the test's through the hooks).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reelplay/player_clock.h"
#include "reelplay/player_movie.h"
#include "reelplay/player_sound.h"
#include "shell/dialog/dialog_core.h"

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

// The screen at double size.
inline constexpr int kScreenViewWidth = 2 * kScreenWidth;
inline constexpr int kScreenViewHeight = 2 * kScreenHeight;

// Room around and between the controls, in dialog units; the file row and
// the buttons are as tall as in the other dialogs.
inline constexpr int kPlayerMarginUnits = 10;
inline constexpr int kPlayerSpacingUnits = 4;
inline constexpr int kPlayerFileRowHeightUnits = 22;
inline constexpr int kPlayerButtonHeightUnits = 24;
inline constexpr int kPlayerButtonWidthUnits = 50;
inline constexpr int kPlayerBrowseWidthUnits = 40;

// What the window's labels and play button show, in the dialogs' language.
struct PlayerTexts {
  std::string source_frame;  // "元フレーム 72", "元フレーム －"
  std::string wait;
  std::string kept;          // "保持 3 / 12"
  std::string time;          // "0:01.20 / 0:04.00"
  std::string sound;         // "" without a movie
  std::string play_button;   // 再生 or 一時停止
  bool loaded = false;       // the play button and the slider take input
};

// The form's half: the controls of one player window.
class PlayerFace {
 public:
  virtual ~PlayerFace() = default;
  // The movie field's text, as the core sets it when it reads a movie.
  virtual void SetFieldText(std::string_view text) = 0;
  // The screen at double size: kScreenViewWidth × kScreenViewHeight entries
  // of `colours`, row after row.
  virtual void ShowScreen(const std::vector<uint8_t>& doubled, const std::array<Rgb, kScreenColours>& colours) = 0;
  // The slider's range (0 to last) and position, set without calling back.
  virtual void SetSliderRange(int last) = 0;
  virtual void SetSliderValue(int k) = 0;
  // Whether the user holds the slider's thumb.
  virtual bool SliderHeld() const = 0;
  virtual void ShowTexts(const PlayerTexts& texts) = 0;
  // The poll of the clock while playing, every kClockPollMs.
  virtual void StartClockPoll() = 0;
  virtual void StopClockPoll() = 0;
  // The frame's message box and file-open dialog.
  virtual void ShowMessageBox(std::string_view caption, std::string_view text) = 0;
  virtual std::optional<std::string> ChooseFile(const shell::BrowseFilter& filter) = 0;
};

class PlayerCore {
 public:
  // hooks.port.show_message and now_ms and hooks.choose_file stand in for the
  // message box, the clock and the file-open dialog (tests, screenshots); the
  // message hook gets the text as the box would show it, in the dialogs'
  // language.
  PlayerCore(PlayerFace& face, PlayerSound& sound, shell::FrontEndHooks hooks = {});
  ~PlayerCore();
  PlayerCore(const PlayerCore&) = delete;
  PlayerCore& operator=(const PlayerCore&) = delete;

  // Reads the movie `argument` names and shows its first kept frame. When it
  // cannot be played, its message is shown, the movie shown before stays and
  // the result is false.
  bool LoadMovie(std::string_view argument);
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

  // The user's actions on the controls.
  void BrowseClicked();
  void SliderMoved(int k);
  void SliderReleased();
  // The close box, the exit button and a stop request end playback first.
  void Closing();

  int64_t CurrentTick() const { return shown_tick_; }
  int CurrentKeptFrame() const { return shown_kept_; }
  const PlayerSound& Sound() const { return sound_; }
  // The labels' texts as they stand (shown by the form at every change).
  PlayerTexts Texts() const;

 private:
  void ShowTick(int64_t tick);
  void ShowLabels();
  void ShowMessage(std::string_view text);
  int64_t NowMs() const;

  PlayerFace& face_;
  PlayerSound& sound_;
  shell::FrontEndHooks hooks_;
  std::unique_ptr<PlayerMovie> movie_;
  PlaybackClock clock_;
  ScreenPicture picture_;
  std::vector<uint8_t> doubled_;
  int64_t shown_tick_ = 0;
  int shown_kept_ = kNoKeptFrame;
  bool picture_valid_ = false;
};

}  // namespace reelplay
