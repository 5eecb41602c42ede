// reelplay's player window on Windows: the same controls as the Qt form
// (player_window_qt.h), made with the Win32 API: the movie field and browse
// button, the screen at double size drawn with GDI from a 16-colour bitmap,
// the play/pause button, a trackbar over the kept frames, the information
// row, the sound line and the exit button. What it does is PlayerCore's.
//
// The window is laid out at 96 dpi and shown at the scale of its monitor,
// every rectangle of that layout scaled (the screen too, each of its pixels
// drawn as a block of the scaled size) and the font made for the scale; a
// move to a monitor of another scale (WM_DPICHANGED) lays it out again.
//
// While it plays, the window's message loop waits for input at most
// kClockPollMs and reads the clock between (the system's timer, every 10 ms
// or more, keeps the clock read while a message box or a move of the window
// runs a loop of its own).
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "reelplay/player_core.h"

namespace reelplay {

// The window's controls, as the tests and the screenshot tool reach them.
enum class PlayerPart { kFieldLabel, kField, kBrowse, kScreen, kSlider, kPlay, kSourceFrame, kWait, kKept, kTime, kSound, kExit };
inline constexpr int kPlayerParts = 12;

class PlayerWindow : private PlayerFace {
 public:
  explicit PlayerWindow(shell::FrontEndHooks hooks = {});
  ~PlayerWindow() override;
  PlayerWindow(const PlayerWindow&) = delete;
  PlayerWindow& operator=(const PlayerWindow&) = delete;

  PlayerCore& Core() { return core_; }
  const PlayerCore& Core() const { return core_; }
  HWND Window() const { return window_; }
  HWND Part(PlayerPart part) const { return parts_[static_cast<size_t>(part)]; }
  HFONT Font() const { return font_; }
  // The dots per inch the window is laid out for now.
  int Dpi() const { return dpi_; }

  // Shows the window and makes it the active one, the focus in the movie field.
  void Show();
  bool Ended() const { return ended_; }
  // Handles the window's messages until it is closed.
  void RunModal();
  // Waits for a message at most `wait_ms` (no wait: 0), handles what has
  // come and reads the clock while playing.
  void RunOnce(DWORD wait_ms);
  // Closes the window as its close box would when a stop request arrives
  // (message boxes still open first).
  void CloseOnStopRequest();
  // The close box, the exit button and a stop request: playback ends, then the window.
  void Close();

  // What the screen shows, drawn into `dc` at (0, 0) (the painting itself).
  void PaintScreen(HDC dc) const;

 private:
  // PlayerFace
  void SetFieldText(std::string_view text) override;
  void ShowScreen(const std::vector<uint8_t>& doubled, const std::array<Rgb, kScreenColours>& colours) override;
  void SetSliderRange(int last) override;
  void SetSliderValue(int k) override;
  bool SliderHeld() const override { return slider_held_; }
  void ShowTexts(const PlayerTexts& texts) override;
  void StartClockPoll() override;
  void StopClockPoll() override;
  void ShowMessageBox(std::string_view caption, std::string_view text) override;
  std::optional<std::string> ChooseFile(const shell::BrowseFilter& filter) override;

  void CreateParts();
  // The 96-dpi layout at `dpi`, the font made for it; the window at
  // `suggested` when the system gave a rectangle.
  void LayOutAtDpi(int dpi, const RECT* suggested);
  void SetPartText(PlayerPart part, const std::string& text);
  void PlaceInformationRow();
  void Handle(MSG& message);
  bool HandleEnterOrEscape(const MSG& message);
  void OnSliderScroll(int code);
  void OnStopWatch();
  static LRESULT CALLBACK ScreenProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR OnMessage(UINT message, WPARAM wparam, LPARAM lparam);

  PlayerSound sound_;
  PlayerCore core_;
  HFONT font_ = nullptr;
  // The base units at 96 dpi, which the layout's units become pixels with.
  shell::DialogBaseUnits base_{};
  int dpi_ = shell::kLayoutDpi;
  // Where the parts stand at 96 dpi (the information row's labels aside,
  // which are placed by their texts), and the client area's size there.
  std::array<shell::PixelRect, kPlayerParts> layout_{};
  int layout_width_ = 0;
  int layout_height_ = 0;
  HICON large_icon_ = nullptr;
  HICON small_icon_ = nullptr;
  HWND window_ = nullptr;
  std::array<HWND, kPlayerParts> parts_{};
  std::array<std::string, kPlayerParts> part_texts_{};
  // The screen's bitmap: its header with the 16 colours, and the pixels.
  struct ScreenBitmap {
    BITMAPINFOHEADER header;
    RGBQUAD colours[kScreenColours];
  } bitmap_{};
  std::vector<uint8_t> pixels_;
  bool slider_held_ = false;
  bool polling_ = false;
  bool precise_timer_ = false;  // timeBeginPeriod(1) while polling
  DWORD last_poll_ = 0;
  bool ended_ = false;
  int open_message_boxes_ = 0;
};

}  // namespace reelplay
