// The Win32 frame of a program's main dialog: the window and its controls
// made from the control table (dialog units turned into pixels with the
// dialog font's base units), the modeless progress window, message boxes,
// the file-open dialog and the message pump that runs both windows' keys
// through the dialog manager. What the controls mean lives in DialogCore.
//
// Each window is laid out once at 96 dpi (texts widened, labels levelled,
// with the font at 96 dpi) and shown at the scale of its monitor: every
// rectangle of that layout scaled (ScaledForDpi), the font made for the
// scale, and the texts fitted and the labels levelled again in it. A move to
// a monitor of another scale (WM_DPICHANGED) lays the window out again the
// same way, at the rectangle the system suggests.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/dialog/dialog_core.h"

namespace shell {

class Win32MainDialog : private DialogFrame {
 public:
  Win32MainDialog(const DialogProgram& program, FrontEndHooks hooks = {});
  ~Win32MainDialog() override;
  Win32MainDialog(const Win32MainDialog&) = delete;
  Win32MainDialog& operator=(const Win32MainDialog&) = delete;

  DialogCore& Core() { return core_; }
  const DialogCore& Core() const { return core_; }
  const DialogSpec& Spec() const { return core_.Spec(); }

  HWND Window() const { return window_; }
  HWND Control(int id) const;
  // Every control in template order, statics and group boxes included.
  const std::vector<HWND>& ControlsInOrder() const { return controls_; }
  HFONT Font() const { return font_; }
  // The base units of Font(), the font at the window's scale.
  DialogBaseUnits BaseUnits() const { return base_; }
  // The dots per inch the dialog is laid out for now, and the progress window.
  int Dpi() const { return dpi_; }
  int ProgressDpi() const { return progress_dpi_; }
  // The id of the control holding the focus, kNoId elsewhere.
  int FocusedId() const;

  // The progress window of the run under way, or null; its parts.
  HWND ProgressWindow() const { return progress_window_; }
  HWND ProgressTextLine() const { return progress_text_; }
  HWND ProgressCancelButton() const { return progress_cancel_; }
  HWND ProgressBar() const { return progress_bar_; }
  // The tooltip window that explains the controls of the table.
  HWND Tooltips() const { return tooltips_; }
  HFONT ProgressFont() const { return progress_font_; }
  DialogBaseUnits ProgressBaseUnits() const { return progress_base_; }

  // Shows the dialog and makes it the active window.
  void Show();
  DialogResult Ending() const { return ending_; }
  // The modal loop: shows the dialog and handles its messages until it ends.
  DialogResult RunModal();
  // Runs `task` from the message loop, once what is waiting now is handled.
  void PostTask(std::function<void()> task);
  // Closes the dialog as its close box would when a stop request arrives
  // (checked every kStopWatchIntervalMs), message boxes still open first.
  void CloseOnStopRequest();
  // Handles what is waiting for any window of the thread.
  void PumpPendingEvents() override;

 private:
  // DialogFrame
  std::string ControlText(int id) const override;
  void SetControlText(int id, std::string_view text) override;
  bool IsChecked(int id) const override;
  void SetControlEnabled(int id, bool enabled) override;
  void EndDialog(DialogResult result) override;
  std::optional<std::string> ChooseFile(const BrowseFilter& filter) override;
  std::optional<std::string> ChooseFolder(std::string_view start_folder) override;
  void ShowMessageBox(std::string_view caption, std::string_view text, MessageIcon icon) override;
  void OpenProgressWindow() override;
  void SetProgress(std::string_view text, double percent) override;
  void RemoveProgressWindow() override;

  void CreateControls();
  void FitControlTexts();
  void LevelLabelsWithFields();
  // The dialog at `dpi`: the 96-dpi layout scaled, the font for the scale,
  // the texts fitted and the labels levelled again; its client area scaled
  // too, the window at `suggested` when the system gave a rectangle.
  void LayOutAtDpi(int dpi, const RECT* suggested);
  void LayOutProgressWindow(int dpi, const RECT* suggested);
  void AddTooltips();
  void Handle(MSG& message);
  bool HandleEnterOrEscape(const MSG& message);
  void OnStopWatch();
  static INT_PTR CALLBACK ProgressProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR OnMainMessage(UINT message, WPARAM wparam, LPARAM lparam);

  DialogCore core_;
  HFONT font_ = nullptr;
  HFONT progress_font_ = nullptr;
  DialogBaseUnits base_{};
  DialogBaseUnits progress_base_{};
  // The base units at 96 dpi, which the table's units become pixels with.
  DialogBaseUnits layout_base_{};
  DialogBaseUnits progress_layout_base_{};
  // Every control's rectangle at 96 dpi, in template order.
  std::vector<PixelRect> layout_;
  int dpi_ = kLayoutDpi;
  int progress_dpi_ = kLayoutDpi;
  HICON large_icon_ = nullptr;
  HICON small_icon_ = nullptr;
  HWND window_ = nullptr;
  std::vector<HWND> controls_;
  std::map<int, HWND> by_id_;
  HWND progress_window_ = nullptr;
  HWND progress_text_ = nullptr;
  HWND progress_cancel_ = nullptr;
  HWND progress_bar_ = nullptr;
  HWND tooltips_ = nullptr;
  std::vector<std::function<void()>> tasks_;
  DialogResult ending_ = DialogResult::kOpen;
  int open_message_boxes_ = 0;
};

// A control's text needs at least this much room beside a radio button's
// circle, at `dpi` dots per inch.
int RadioTextOffset(int dpi);

// The distance from a control's top edge down to the middle of its text
// line as the control draws it (a static at its top, an edit field in its
// formatting rectangle, a combo box in its edit part); 0 for other controls.
int TextCentreBelowTop(HWND control, HFONT font);

}  // namespace shell
