// The player window tests' hands on a form of the window (Qt or Win32),
// worked as a user would (clicks, keys, typing, the slider, the close box)
// and read back from its real controls. The behaviour tests
// (player_window_test.cpp) are written against this once; each form
// implements it (player_driver_qt.cpp, player_driver_win32.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "reelplay/player_core.h"
#include "shell/dialog/dialog_core.h"

namespace reelplay {

enum class PlayerControl { kFieldLabel, kField, kBrowse, kPlay, kExit, kSourceFrame, kWait, kKept, kTime, kSound };

// The screen as the window painted it: 0xRRGGBB pixels, row after row.
struct PaintedScreen {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// A text control: its text, its width and the width its text needs in the
// window's font.
struct TextRoom {
  std::string text;
  int width = 0;
  int needed = 0;
};

class PlayerDriver {
 public:
  // A player window of the form under test, shown.
  static std::unique_ptr<PlayerDriver> Open(shell::FrontEndHooks hooks = {});
  virtual ~PlayerDriver() = default;

  virtual PlayerCore& Core() = 0;
  // What the control shows.
  virtual std::string Text(PlayerControl control) const = 0;
  virtual bool IsEnabled(PlayerControl control) const = 0;
  virtual bool SliderEnabled() const = 0;
  virtual int SliderValue() const = 0;
  virtual int SliderMaximum() const = 0;
  virtual PaintedScreen Screen() = 0;
  // The labels and buttons with the room they have and need.
  virtual std::vector<TextRoom> TextRooms() const = 0;
  virtual std::string Caption() const = 0;
  // Whether the user can resize the window.
  virtual bool Resizable() const = 0;
  virtual bool IsShown() const = 0;

  // Selects the movie field's text and types `text` in its place.
  virtual void Type(const std::string& text) = 0;
  // Enter pressed in the movie field.
  virtual void PressEnterInField() = 0;
  virtual void Click(PlayerControl button) = 0;
  // The slider's thumb dragged to kept frame k and let go.
  virtual void DragSlider(int k) = 0;
  // The right arrow key pressed on the slider, which has the focus.
  virtual void PressRightOnSlider() = 0;
  // The close box.
  virtual void Close() = 0;
  // Runs the window's event loop for about `ms` milliseconds.
  virtual void Wait(int ms) = 0;
};

}  // namespace reelplay
