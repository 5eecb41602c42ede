// The dialog tests' hands on the Win32 frame: clicks are BM_CLICK on the
// real buttons, keys and typed characters are posted to the window with the
// focus and go through the frame's own message pump (the dialog manager
// included), as the keyboard's would.
#include <windows.h>
#include <commctrl.h>

#include "shell/dialog/dialog_driver.h"
#include "shell/dialog/win32/win32_control_views.h"
#include "shell/dialog/win32/win32_dpi.h"
#include "shell/dialog/win32/win32_font.h"
#include "shell/dialog/win32/win32_main_dialog.h"
#include "shell/dialog/win32/win32_window_place.h"
#include "shell/dialog/win32/win32_window_text.h"
#include "shell/utf16.h"

namespace shell {

namespace {

// Bit 24 of a key message's lParam: the key of the numeric keypad's Enter.
constexpr LPARAM kExtendedKey = 1 << 24;
// Bits 30 and 31 of a key-up message's lParam: the key was down before, and it is now being
// released.
constexpr LPARAM kKeyUpFlags = (LPARAM(1) << 30) | (LPARAM(1) << 31);

// Both Enter keys share one virtual key code; the extended-key bit that PostKey adds tells them
// apart.
WPARAM VirtualKey(Key key) {
  switch (key) {
    case Key::kEnter:
    case Key::kKeypadEnter: return VK_RETURN;
    case Key::kEscape: return VK_ESCAPE;
    case Key::kTab: return VK_TAB;
    case Key::kUp: return VK_UP;
    case Key::kDown: return VK_DOWN;
    case Key::kLeft: return VK_LEFT;
    case Key::kRight: return VK_RIGHT;
  }
  return 0;
}

// A client rectangle starts at 0,0, so its right and bottom are the width and height. Should the
// call fail, the zeroed rectangle gives an empty size.
PixelSize ClientSizeOf(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return {client.right, client.bottom};
}

// The text the tooltip window shows for a control, empty when none.
std::string TooltipOf(HWND tooltips, HWND owner, HWND control) {
  if (tooltips == nullptr) return {};
  std::wstring text(1024, L'\0');
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = owner;
  // The tool is looked up by the pair of owner window and control handle, so it is found only if
  // it was registered under the same pair.
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text.data();
  SendMessageW(tooltips, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
  // The buffer starts out all zeros, so a control without a tooltip yields an empty string;
  // otherwise the text is cut at its first null.
  text.resize(wcslen(text.c_str()));
  return Utf8FromWide(text);
}

// The area of a group box where its buttons may stand: inside its etched
// edges and below its caption's line of text.
PixelRect GroupBoxInside(const PixelRect& rect, HFONT font, int dpi) {
  const int edge = SystemMetricAtDpi(SM_CXEDGE, dpi);
  const int caption = TextExtent(font, L"A").cy;
  // With an edge of 2 and a caption line of 12, a box of 100 by 50 at (10, 20) leaves 96 by 36 at
  // (12, 32).
  return {rect.x + edge, rect.y + caption, rect.width - 2 * edge, rect.height - caption - edge};
}

// The text of a control and the room it needs in the dialog's font, at `dpi` dots per inch.
ControlView ViewOf(HWND control, int id, ControlKind kind, HFONT font, DialogBaseUnits base, int dpi) {
  ControlView view;
  view.id = id;
  view.kind = kind;
  view.rect = RectInParent(control);
  const int centre = TextCentreBelowTop(control, font);
  // A centre of 0 means there is none to report, and the view keeps its default. Otherwise the
  // offset from the control's top becomes a position in the parent, like the rectangle.
  if (centre != 0) view.text_centre_y = view.rect.y + centre;
  if (kind == ControlKind::kGroupBox) view.inside = GroupBoxInside(view.rect, font, dpi);
  // What a field or combo box holds is not a label that must fit, so these views carry no text and
  // no needed size.
  if (kind == ControlKind::kEdit || kind == ControlKind::kComboBox) return view;
  const std::wstring text = WindowText(control);
  view.text = Utf8FromWide(text);
  if (text.empty()) return view;
  const SIZE extent = TextExtent(font, text);
  view.needed_width = extent.cx;
  // A button or group box needs an average character's width on either side of its text: a text 40
  // wide with an average of 6 needs 52. A radio button or check box needs room for its mark
  // instead.
  if (kind == ControlKind::kPushButton || kind == ControlKind::kGroupBox) view.needed_width += 2 * base.average_width;
  if (kind == ControlKind::kRadio || kind == ControlKind::kCheckBox) view.needed_width += RadioTextOffset(dpi);
  view.needed_height = extent.cy;
  return view;
}

// Only queues the key; it takes effect when the caller pumps. The 1 is the repeat count, so the
// keypad's Enter goes down with 0x01000001 and up with 0xC1000001.
void PostKey(HWND target, Key key) {
  const LPARAM extended = key == Key::kKeypadEnter ? kExtendedKey : 0;
  PostMessageW(target, WM_KEYDOWN, VirtualKey(key), 1 | extended);
  PostMessageW(target, WM_KEYUP, VirtualKey(key), 1 | extended | kKeyUpFlags);
}

// Any one of the three styles counts: a sizing frame, a minimize box or a maximize box.
bool WindowResizable(HWND window) {
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  return (style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
}

// Owns a real main dialog and works it from the test's own thread. Type, Click, Press and their
// progress window counterparts pump before they return, so a test can check the result at once;
// SetText, Focus and the two closing calls do not, and Settle is there to pump after them.
class Win32DialogDriver : public DialogDriver {
 public:
  Win32DialogDriver(const DialogProgram& program, FrontEndHooks hooks) : dialog_(program, std::move(hooks)) {}

  DialogCore& Core() override { return dialog_.Core(); }

  bool Show() override {
    dialog_.Show();
    dialog_.PumpPendingEvents();
    // Being visible is not enough: the dialog must also be this thread's active window, as the
    // keyboard tests rely on the focus.
    return IsWindowVisible(dialog_.Window()) && GetActiveWindow() == dialog_.Window();
  }
  bool IsShown() const override { return IsWindowVisible(dialog_.Window()) != FALSE; }
  DialogResult Ending() const override { return dialog_.Ending(); }
  DialogResult RunModal(std::function<void()> first) override {
    // Queued before the modal loop starts, because RunModal returns only when the dialog has
    // ended; the task then runs inside that loop.
    dialog_.PostTask(std::move(first));
    return dialog_.RunModal();
  }

  std::string Caption() const override { return Utf8FromWide(WindowText(dialog_.Window())); }
  bool HasIcon() const override {
    return SendMessageW(dialog_.Window(), WM_GETICON, ICON_BIG, 0) != 0 &&
           SendMessageW(dialog_.Window(), WM_GETICON, ICON_SMALL, 0) != 0;
  }
  DialogBaseUnits BaseUnits() const override { return dialog_.BaseUnits(); }
  PixelSize ClientSize() const override { return ClientSizeOf(dialog_.Window()); }
  std::vector<ControlView> Controls() const override { return ControlViewsOf(dialog_); }
  std::vector<std::string> ComboItems(int id) const override {
    HWND combo = dialog_.Control(id);
    std::vector<std::string> items;
    const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      const int length = static_cast<int>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0));
      // The length leaves out the terminating null, but CB_GETLBTEXT writes it, so an item of 3
      // characters is read into 4 and then cut back to 3.
      std::wstring item(static_cast<size_t>(length) + 1, L'\0');
      SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
      item.resize(static_cast<size_t>(length));
      items.push_back(Utf8FromWide(item));
    }
    return items;
  }
  // A combo box of the drop-down kind has an edit part of its own.
  bool ComboEditable(int id) const override {
    HWND combo = dialog_.Control(id);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    return GetComboBoxInfo(combo, &info) && info.hwndItem != nullptr && info.hwndItem != combo;
  }
  bool Resizable() const override { return WindowResizable(dialog_.Window()); }

  void SetText(int id, const std::string& text) override {
    SetWindowTextW(dialog_.Control(id), WideFromUtf8(text).c_str());
  }
  void Type(int id, const std::string& text) override {
    HWND target = dialog_.Control(id);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // In a combo box the typing must go to its edit part. For other controls GetComboBoxInfo fails
    // and the target stays the control itself.
    if (GetComboBoxInfo(target, &info) && info.hwndItem != nullptr) target = info.hwndItem;
    SetFocus(target);
    // Selects the old text so that the first typed character replaces it: typing "ab" over "xyz"
    // leaves "ab".
    SendMessageW(target, EM_SETSEL, 0, -1);
    if (text.empty()) {  // nothing to type: the selection deleted, as a user would
      PostMessageW(target, WM_KEYDOWN, VK_DELETE, 1);
      PostMessageW(target, WM_KEYUP, VK_DELETE, 1 | kKeyUpFlags);
    }
    // Sends one message per UTF-16 unit, so a character outside the basic plane takes two. An
    // empty text posts nothing here, its deletion being queued above.
    for (wchar_t c : WideFromUtf8(text)) PostMessageW(target, WM_CHAR, c, 1);
    dialog_.PumpPendingEvents();
  }
  void Click(int id) override {
    // Sent, not posted, so the button's handler has run when this returns; the pump then delivers
    // what the handler left in the queue.
    SendMessageW(dialog_.Control(id), BM_CLICK, 0, 0);
    dialog_.PumpPendingEvents();
  }
  void Focus(int id) override { SetFocus(dialog_.Control(id)); }
  bool IsEnabled(int id) const override { return IsWindowEnabled(dialog_.Control(id)) != FALSE; }
  int FocusedId() const override { return dialog_.FocusedId(); }
  void Press(Key key) override {
    HWND focus = GetFocus();
    // With no focus, or the focus in another window such as the progress window, the key goes to
    // the dialog itself.
    const bool in_dialog = focus == dialog_.Window() || IsChild(dialog_.Window(), focus);
    PostKey(in_dialog ? focus : dialog_.Window(), key);
    dialog_.PumpPendingEvents();
  }
  void Close() override { SendMessageW(dialog_.Window(), WM_SYSCOMMAND, SC_CLOSE, 0); }

  bool ProgressShown() const override {
    return dialog_.ProgressWindow() != nullptr && IsWindowVisible(dialog_.ProgressWindow());
  }
  std::string ProgressCaption() const override { return Text(dialog_.ProgressWindow()); }
  std::string ProgressText() const override { return Text(dialog_.ProgressTextLine()); }
  PixelSize ProgressClientSize() const override {
    return dialog_.ProgressWindow() ? ClientSizeOf(dialog_.ProgressWindow()) : PixelSize{};
  }
  DialogBaseUnits ProgressBaseUnits() const override { return dialog_.ProgressBaseUnits(); }
  std::vector<ControlView> ProgressControls() const override {
    if (dialog_.ProgressWindow() == nullptr) return {};
    const int dpi = dialog_.ProgressDpi();
    // The order is text line, bar, cancel button. They are measured with the progress window's own
    // font, base units and dpi, since it can stand on a monitor of another scale than the main
    // dialog.
    return {ViewOf(dialog_.ProgressTextLine(), kNoId, ControlKind::kStatic, dialog_.ProgressFont(),
                   dialog_.ProgressBaseUnits(), dpi),
            ViewOf(dialog_.ProgressBar(), kNoId, ControlKind::kStatic, dialog_.ProgressFont(),
                   dialog_.ProgressBaseUnits(), dpi),
            ViewOf(dialog_.ProgressCancelButton(), kProgressCancelId, ControlKind::kPushButton, dialog_.ProgressFont(),
                   dialog_.ProgressBaseUnits(), dpi)};
  }
  int ProgressBarValue() const override {
    // -1 tells a missing bar from one standing at 0.
    return dialog_.ProgressBar() ? static_cast<int>(SendMessageW(dialog_.ProgressBar(), PBM_GETPOS, 0, 0)) : -1;
  }
  bool ProgressResizable() const override {
    return dialog_.ProgressWindow() != nullptr && WindowResizable(dialog_.ProgressWindow());
  }
  void ClickProgressCancel() override {
    SendMessageW(dialog_.ProgressCancelButton(), BM_CLICK, 0, 0);
    dialog_.PumpPendingEvents();
  }
  void CloseProgressWindow() override { SendMessageW(dialog_.ProgressWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); }
  void PressInProgressWindow(Key key) override {
    // Goes straight to the cancel button, wherever the focus is, because opening the progress
    // window leaves the keyboard with the main dialog.
    PostKey(dialog_.ProgressCancelButton(), key);
    dialog_.PumpPendingEvents();
  }
  void Settle() override { dialog_.PumpPendingEvents(); }

 private:
  // Takes a null window, so the progress caption and text read as empty while no progress window
  // is open.
  static std::string Text(HWND window) { return window == nullptr ? std::string() : Utf8FromWide(WindowText(window)); }

  Win32MainDialog dialog_;
};

}  // namespace

std::vector<ControlView> ControlViewsOf(const Win32MainDialog& dialog) {
  std::vector<ControlView> views;
  const DialogSpec& spec = dialog.Spec();
  for (size_t i = 0; i < spec.controls.size(); ++i) {
    // The table and the created controls are matched by index alone, so both must keep the same
    // order, with a window for each table entry.
    HWND control = dialog.ControlsInOrder()[i];
    views.push_back(
        ViewOf(control, spec.controls[i].id, spec.controls[i].kind, dialog.Font(), dialog.BaseUnits(), dialog.Dpi()));
    views.back().tooltip = TooltipOf(dialog.Tooltips(), dialog.Window(), control);
  }
  return views;
}

// Defines the shared factory for Win32, so tests written against DialogDriver get this frame by
// linking this implementation.
std::unique_ptr<DialogDriver> DialogDriver::Open(const DialogProgram& program, FrontEndHooks hooks) {
  return std::make_unique<Win32DialogDriver>(program, std::move(hooks));
}

}  // namespace shell
