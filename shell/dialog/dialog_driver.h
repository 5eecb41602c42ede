// The dialog tests' hands on a frame: one main dialog of the frame under test
// (Qt or Win32), worked the way a user would work it (clicks, keys, typing,
// the close box) and read back from its real windows. The shared behaviour
// tests are written against this interface once; each frame implements it
// (dialog_driver_qt.cpp, win32/dialog_driver_win32.cpp).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/dialog/dialog_core.h"

namespace shell {

enum class Key { kEnter, kKeypadEnter, kEscape, kTab, kUp, kDown, kLeft, kRight };

// One control as the frame shows it: its text, where it stands, and the
// room its text needs in the frame's font (0 × 0 for fields and lists).
struct ControlView {
  int id = kNoId;
  ControlKind kind = ControlKind::kStatic;
  std::string text;
  PixelRect rect;
  int needed_width = 0;
  int needed_height = 0;
  // The middle of the text line as drawn, from the window's top (labels,
  // fields and combo boxes; 0 for the others).
  int text_centre_y = 0;
  // A group box: the area inside its edges and below its caption, where its
  // buttons may stand.
  PixelRect inside;
  std::string tooltip;
};

struct PixelSize {
  int width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};

class DialogDriver {
 public:
  // A fresh main dialog of the frame under test (not shown yet).
  static std::unique_ptr<DialogDriver> Open(const DialogProgram& program, FrontEndHooks hooks);
  virtual ~DialogDriver() = default;

  virtual DialogCore& Core() = 0;

  // Shows the dialog and makes it the active window; false when it could not be.
  virtual bool Show() = 0;
  virtual bool IsShown() const = 0;
  virtual DialogResult Ending() const = 0;
  // Runs the dialog's modal loop, with `first` called from inside it, until the dialog ends.
  virtual DialogResult RunModal(std::function<void()> first) = 0;

  virtual std::string Caption() const = 0;
  virtual bool HasIcon() const = 0;
  virtual DialogBaseUnits BaseUnits() const = 0;
  virtual PixelSize ClientSize() const = 0;
  // Every control in template order, statics and group boxes included.
  virtual std::vector<ControlView> Controls() const = 0;
  virtual std::vector<std::string> ComboItems(int id) const = 0;
  virtual bool ComboEditable(int id) const = 0;
  // Whether the dialog can be resized, minimised or maximised by the user.
  virtual bool Resizable() const = 0;

  // What a program or a paste puts in a field, without key presses.
  virtual void SetText(int id, const std::string& text) = 0;
  // Selects all of a field's text and types `text` in its place, key by key.
  virtual void Type(int id, const std::string& text) = 0;
  virtual void Click(int id) = 0;
  // Whether the control takes input (false: greyed).
  virtual bool IsEnabled(int id) const = 0;
  virtual void Focus(int id) = 0;
  // The id of the control with the focus (or holding it), kNoId elsewhere.
  virtual int FocusedId() const = 0;
  // A key pressed and released on the control with the focus.
  virtual void Press(Key key) = 0;
  // The close box.
  virtual void Close() = 0;

  // The run's progress window.
  virtual bool ProgressShown() const = 0;
  virtual std::string ProgressCaption() const = 0;
  virtual std::string ProgressText() const = 0;
  virtual PixelSize ProgressClientSize() const = 0;
  virtual DialogBaseUnits ProgressBaseUnits() const = 0;
  // The text line and the cancel button, as ControlView.
  virtual std::vector<ControlView> ProgressControls() const = 0;
  // The bar's position, in kProgressBarSteps; -1 without a bar.
  virtual int ProgressBarValue() const = 0;
  // Whether the progress window can be resized, minimised or maximised.
  virtual bool ProgressResizable() const = 0;
  virtual void ClickProgressCancel() = 0;
  virtual void CloseProgressWindow() = 0;
  virtual void PressInProgressWindow(Key key) = 0;
  // Lets the windows handle what is waiting (deferred deletions included).
  virtual void Settle() = 0;
};

}  // namespace shell
