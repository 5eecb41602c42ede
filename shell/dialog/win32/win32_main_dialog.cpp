/*
 * Runs a program's main dialog and its progress window on Win32 controls, and passes what the user
 * does to core_, which decides what follows. The constructor builds the controls at 96 dpi and
 * records their places in layout_; a later change of scale starts from that record. RunModal and
 * PumpPendingEvents both send messages through Handle, which takes plain Enter and Escape before
 * the dialog manager sees them. Control notifications, timer ticks and posted tasks arrive in
 * OnMainMessage, and EndDialog sets ending_, which stops the modal loop. controls_, layout_ and
 * the controls of Spec() share one index order.
 */
#include "shell/dialog/win32/win32_main_dialog.h"

#include <commctrl.h>

#include <utility>

#include "shell/dialog/win32/win32_dialog_template.h"
#include "shell/dialog/win32/win32_dpi.h"
#include "shell/dialog/win32/win32_enter_escape.h"
#include "shell/dialog/win32/win32_file_chooser.h"
#include "shell/dialog/win32/win32_font.h"
#include "shell/dialog/win32/win32_icon.h"
#include "shell/dialog/win32/win32_message_box.h"
#include "shell/dialog/win32/win32_window_place.h"
#include "shell/dialog/win32/win32_window_text.h"
#include "shell/message_language.h"
#include "shell/stop_signals.h"
#include "shell/utf16.h"

namespace shell {

namespace {

// The id of statics and group boxes, as dialog templates give them.
constexpr int kStaticControlId = 0xffff;
// The WM_APP range is left to applications, so neither the system nor a standard control sends
// this number.
constexpr UINT kTaskMessage = WM_APP + 1;
constexpr UINT_PTR kStopWatchTimer = 1;
// The stop signal is polled about ten times a second.
constexpr UINT kStopWatchIntervalMs = 100;
constexpr int kRadioTextGapPixels = 4;
// Tooltips wrap at this width, so a sentence reads as a short paragraph.
constexpr int kTooltipWidthPixels = 320;

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// For a child window the menu parameter of CreateWindowExW carries the control's id. The font is
// only lent to the control: whoever made it must keep it until the control has another font or is
// gone.
HWND CreateControl(HWND parent, const wchar_t* window_class, const std::wstring& text, DWORD style, DWORD ex_style,
                   const PixelRect& rect, int id, HFONT font) {
  HWND control = CreateWindowExW(ex_style, window_class, text.c_str(), WS_CHILD | WS_VISIBLE | style, rect.x, rect.y,
                                 rect.width, rect.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 Instance(), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

// The combo box that holds `window` (its edit part), or null.
HWND ComboOf(HWND window) {
  // Typing in a combo box goes to the edit inside it, so the search climbs from the window that
  // got the message; it starts with that window itself.
  for (HWND at = window; at != nullptr; at = GetParent(at)) {
    wchar_t window_class[16] = {};
    GetClassNameW(at, window_class, 16);
    if (lstrcmpiW(window_class, L"ComboBox") == 0) return at;
  }
  return nullptr;
}

// The system's own procedure for the BUTTON class. One variable serves all radio buttons, since
// they share that class.
WNDPROC g_button_procedure = nullptr;

// Radio buttons are reached with the arrow keys within their group, never
// with Tab: the button control makes a radio button a tab stop whenever it
// is checked, which is undone here.
LRESULT CALLBACK RadioProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The button's own procedure runs first, because it is what adds the tab stop; taking the style
  // away before it would have no effect.
  const LRESULT result = CallWindowProcW(g_button_procedure, window, message, wparam, lparam);
  if (message == BM_SETCHECK) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    if (style & WS_TABSTOP) SetWindowLongPtrW(window, GWL_STYLE, style & ~WS_TABSTOP);
  }
  return result;
}

void KeepOutOfTheTabChain(HWND radio) {
  const auto previous =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(radio, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RadioProcedure)));
  // On a radio button that was already hooked, the previous procedure is RadioProcedure itself.
  // Storing that would make it call itself without end.
  if (previous != RadioProcedure) g_button_procedure = previous;
}

// The progress bar and the tooltips are common controls.
void LoadCommonControls() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_PROGRESS_CLASS | ICC_BAR_CLASSES;
  InitCommonControlsEx(&controls);
}

int TextLineHeight(HFONT font) { return TextExtent(font, L"A").cy; }

// How far below the control's top its client area starts (an edit field's border).
int ClientTopWithin(HWND control) {
  RECT window{};
  GetWindowRect(control, &window);
  POINT client_origin{0, 0};
  ClientToScreen(control, &client_origin);
  return client_origin.y - window.top;
}

int EditTextCentre(HWND edit, HFONT font) {
  RECT format{};
  SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  return ClientTopWithin(edit) + format.top + TextLineHeight(font) / 2;
}

}  // namespace

// Where the text of a radio button or check box begins, from the control's left edge: at 96 dpi a
// mark 15 pixels wide and the gap of 4 give 19.
int RadioTextOffset(int dpi) {
  return SystemMetricAtDpi(SM_CXMENUCHECK, dpi) + ScaledForDpi(kRadioTextGapPixels, dpi);
}

// Measured in pixels from the control's top edge. The result is 0 for a window with no line to
// level by, such as a button, or a combo box without a separate edit part.
int TextCentreBelowTop(HWND control, HFONT font) {
  wchar_t window_class[16] = {};
  GetClassNameW(control, window_class, 16);
  if (lstrcmpiW(window_class, L"Static") == 0) return TextLineHeight(font) / 2;
  if (lstrcmpiW(window_class, L"Edit") == 0) return EditTextCentre(control, font);
  if (lstrcmpiW(window_class, L"ComboBox") == 0) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!GetComboBoxInfo(control, &info) || info.hwndItem == nullptr || info.hwndItem == control) return 0;
    RECT combo{};
    RECT edit{};
    GetWindowRect(control, &combo);
    GetWindowRect(info.hwndItem, &edit);
    // Both rectangles are in screen coordinates, so their difference is how far the edit part lies
    // below the combo box's top.
    return edit.top - combo.top + EditTextCentre(info.hwndItem, font);
  }
  return 0;
}

Win32MainDialog::Win32MainDialog(const DialogProgram& program, FrontEndHooks hooks)
    : core_(program, std::move(hooks), *this) {
  const DialogSpec& spec = Spec();
  LoadCommonControls();
  font_ = CreateDialogFont(kMainDialogPoints, kLayoutDpi);
  progress_font_ = CreateDialogFont(kProgressWindowPoints, kLayoutDpi);
  base_ = BaseUnitsOf(font_);
  progress_base_ = BaseUnitsOf(progress_font_);
  // These two keep the base units of 96 dpi for good, while base_ and progress_base_ follow the
  // font in use. Window sizes are computed from the kept ones and then scaled.
  layout_base_ = base_;
  progress_layout_base_ = progress_base_;
  window_ = CreateEmptyDialog(WideFromUtf8(spec.caption), nullptr,
                              ForwardingDialogProcedure<Win32MainDialog, &Win32MainDialog::OnMainMessage>, this);
  KeepDialogManagerOffDpiChanges(window_);
  SetWindowIcons(window_, spec.icon, kLayoutDpi, large_icon_, small_icon_);
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  // The layout at 96 dpi, whatever the monitor's scale, then the dialog at that scale.
  PlaceWindow(window_, HorizontalPixels(spec.width, base_), VerticalPixels(spec.height, base_));
  // The order matters: fitting needs the controls, and levelling reads the places that fitting
  // gave them.
  CreateControls();
  FitControlTexts();
  LevelLabelsWithFields();
  // Taken after fitting and levelling and before any scaling. LayOutAtDpi scales these rectangles
  // each time, so moving back and forth between monitors piles up no rounding.
  for (HWND control : controls_) layout_.push_back(RectInParent(control));
  AddTooltips();
  const int dpi = WindowDpi(window_);
  // No rectangle is suggested here, since this is not an answer to WM_DPICHANGED; the window is
  // placed by PlaceWindow instead.
  if (dpi != kLayoutDpi) LayOutAtDpi(dpi, nullptr);
  core_.RefreshAvailability();
}

Win32MainDialog::~Win32MainDialog() {
  // A run still under way is asked to stop before the windows go.
  if (Spec().long_runs && core_.RunBusy()) core_.RunTool().progress.cancel_requested = 1;
  if (progress_window_ != nullptr) {
    // DestroyWindow still sends messages. With the pointer cleared, ProgressProcedure ignores them
    // instead of calling into an object that is being destroyed.
    SetWindowLongPtrW(progress_window_, DWLP_USER, 0);
    DestroyWindow(progress_window_);
  }
  SetWindowLongPtrW(window_, DWLP_USER, 0);
  KillTimer(window_, kStopWatchTimer);
  if (tooltips_ != nullptr) DestroyWindow(tooltips_);
  DestroyWindow(window_);
  // Fonts and icons go after the windows that were using them.
  DeleteObject(font_);
  DeleteObject(progress_font_);
  DestroyIcon(large_icon_);
  DestroyIcon(small_icon_);
}

// Creates the controls in the order of the spec, which is also the order in which Tab visits them.
// A control's index in controls_ is therefore its index in spec.controls, and the fitting,
// levelling and tooltip code relies on that.
void Win32MainDialog::CreateControls() {
  const DialogSpec& spec = Spec();
  for (size_t position = 0; position < spec.controls.size(); ++position) {
    const ControlSpec& control = spec.controls[position];
    const wchar_t* window_class = L"BUTTON";
    DWORD style = 0;
    DWORD ex_style = 0;
    switch (control.kind) {
      case ControlKind::kStatic:
        window_class = L"STATIC";
        style = SS_LEFT | SS_NOPREFIX;
        break;
      case ControlKind::kEdit:
        window_class = L"EDIT";
        style = ES_LEFT | ES_AUTOHSCROLL;
        ex_style = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::kPushButton: style = BS_PUSHBUTTON; break;
      case ControlKind::kGroupBox: style = BS_GROUPBOX; break;
      case ControlKind::kRadio: style = BS_AUTORADIOBUTTON; break;
      case ControlKind::kCheckBox: style = BS_AUTOCHECKBOX; break;
      case ControlKind::kComboBox:
        // The table's height is that of the open list, as the system takes it.
        window_class = L"COMBOBOX";
        style = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL;
        break;
    }
    if (IsTabStop(control.kind)) style |= WS_TABSTOP;
    // WS_GROUP marks where a group begins; the arrow keys move between the controls from one such
    // mark to the next.
    if (StartsGroup(spec, position)) style |= WS_GROUP;
    const int id = control.id == kNoId ? kStaticControlId : control.id;
    HWND window = CreateControl(window_, window_class, WideFromUtf8(DialogText(control.text)), style, ex_style,
                                ControlPixels(control, base_), id, font_);
    // Must come before the check mark is set below: BM_SETCHECK then passes through
    // RadioProcedure, so a radio button checked from the start also loses its tab stop.
    if (control.kind == ControlKind::kRadio) KeepOutOfTheTabChain(window);
    const bool checkable = control.kind == ControlKind::kRadio || control.kind == ControlKind::kCheckBox;
    if (checkable && control.checked) SendMessageW(window, BM_SETCHECK, BST_CHECKED, 0);
    if (control.kind == ControlKind::kComboBox) {
      for (std::string_view item : control.items) {
        // The list copies the string while it handles the message, so the temporary may end with
        // the statement.
        SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromUtf8(DialogText(item)).c_str()));
      }
      // CB_SETCURSEL sends no CBN_SELCHANGE, so the core does not take this for a choice by the
      // user.
      SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(control.selected_item), 0);
    }
    controls_.push_back(window);
    // Controls without an id share kStaticControlId and cannot be found through Control.
    if (control.id != kNoId) by_id_[control.id] = window;
  }
}

// Measures each text in the current font and lets FitTexts and FitTextHeights adapt the rectangles
// to it. It reads font_, base_ and dpi_, so all three must already belong to the same scale.
void Win32MainDialog::FitControlTexts() {
  std::vector<PixelRect> rects;
  std::vector<int> needed;
  for (size_t i = 0; i < controls_.size(); ++i) {
    rects.push_back(RectInParent(controls_[i]));
    const ControlKind kind = Spec().controls[i].kind;
    const int text_width = TextExtent(font_, WindowText(controls_[i])).cx;
    const bool beside_a_box = kind == ControlKind::kRadio || kind == ControlKind::kCheckBox;
    // With a text 80 pixels wide, a mark of 15 and a gap of 4, a static needs 80 and a radio
    // button 99; other kinds, such as push buttons, pass 0.
    needed.push_back(kind == ControlKind::kStatic ? text_width : beside_a_box ? RadioTextOffset(dpi_) + text_width : 0);
  }
  RECT client{};
  GetClientRect(window_, &client);
  const std::vector<PixelRect> fitted =
      FitTextHeights(Spec(), FitTexts(Spec(), rects, needed, client.right, base_), TextLineHeight(font_));
  for (size_t i = 0; i < controls_.size(); ++i) {
    if (fitted[i] == rects[i]) continue;
    MoveWindow(controls_[i], fitted[i].x, fitted[i].y, fitted[i].width, fitted[i].height, FALSE);
  }
}

// Reads the rectangles from the windows again, so it works on what FitControlTexts left.
// LevelLabels gets, for each control, its place and the height of its text centre within it.
void Win32MainDialog::LevelLabelsWithFields() {
  std::vector<PixelRect> rects;
  std::vector<int> centres;
  for (HWND control : controls_) {
    rects.push_back(RectInParent(control));
    centres.push_back(TextCentreBelowTop(control, font_));
  }
  const std::vector<PixelRect> levelled = LevelLabels(Spec(), rects, centres);
  for (size_t i = 0; i < controls_.size(); ++i) {
    if (levelled[i] == rects[i]) continue;
    MoveWindow(controls_[i], levelled[i].x, levelled[i].y, levelled[i].width, levelled[i].height, FALSE);
  }
}

// Lays out the whole dialog for a scale. `suggested` is the window rectangle that comes with
// WM_DPICHANGED, or null when the dialog chooses its own place.
void Win32MainDialog::LayOutAtDpi(int dpi, const RECT* suggested) {
  const DialogSpec& spec = Spec();
  dpi_ = dpi;
  // A client area 400 pixels wide at 96 dpi becomes 600 at 144.
  const int client_width = ScaledForDpi(HorizontalPixels(spec.width, layout_base_), dpi);
  const int client_height = ScaledForDpi(VerticalPixels(spec.height, layout_base_), dpi);
  if (suggested != nullptr) {
    MoveToSuggestedRect(window_, *suggested, client_width, client_height);
  } else {
    PlaceWindow(window_, client_width, client_height);
  }
  HFONT font = CreateDialogFont(kMainDialogPoints, dpi);
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (size_t i = 0; i < controls_.size(); ++i) {
    SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const PixelRect rect = ScaledForDpi(layout_[i], dpi);
    MoveWindow(controls_[i], rect.x, rect.y, rect.width, rect.height, FALSE);
  }
  // The old font is deleted only now, when the dialog and its controls have all been given the new
  // one.
  DeleteObject(std::exchange(font_, font));
  // The new base units must be in place before the texts are fitted, because FitControlTexts
  // passes them on.
  base_ = BaseUnitsOf(font_);
  FitControlTexts();
  LevelLabelsWithFields();
  if (tooltips_ != nullptr) SendMessageW(tooltips_, TTM_SETMAXTIPWIDTH, 0, ScaledForDpi(kTooltipWidthPixels, dpi));
  SetWindowIcons(window_, spec.icon, dpi, large_icon_, small_icon_);
  // The controls were moved with repainting off, so this one call redraws the window and its
  // children together.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// One tool per control with a tooltip; a combo box's edit part shows the
// combo box's sentence too.
void Win32MainDialog::AddTooltips() {
  tooltips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, Instance(),
                              nullptr);
  // Without the tooltip window the dialog still works; LayOutAtDpi checks for null as well.
  if (tooltips_ == nullptr) return;
  SendMessageW(tooltips_, TTM_SETMAXTIPWIDTH, 0, kTooltipWidthPixels);
  for (size_t i = 0; i < controls_.size(); ++i) {
    const std::string_view tooltip = Spec().controls[i].tooltip;
    if (tooltip.empty()) continue;
    std::wstring wide = WideFromUtf8(DialogText(tooltip));
    std::vector<HWND> targets = {controls_[i]};
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // The edit part lies over the combo box and gets the mouse messages itself, so it needs a tool
    // of its own. For controls of other kinds GetComboBoxInfo fails and the control stays the one
    // target.
    if (GetComboBoxInfo(controls_[i], &info) && info.hwndItem != nullptr && info.hwndItem != controls_[i]) {
      targets.push_back(info.hwndItem);
    }
    for (HWND target : targets) {
      TTTOOLINFOW tool{};
      tool.cbSize = sizeof tool;
      // TTF_IDISHWND makes uId a window handle, and TTF_SUBCLASS lets the tooltip watch that
      // window's mouse messages, so Handle has nothing to relay.
      tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      tool.hwnd = window_;
      tool.uId = reinterpret_cast<UINT_PTR>(target);
      tool.lpszText = wide.data();
      SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
}

// Null for an id that no control has; callers test for it.
HWND Win32MainDialog::Control(int id) const {
  auto found = by_id_.find(id);
  return found == by_id_.end() ? nullptr : found->second;
}

// Climbs from the focused window to the direct child of the dialog, so focus in a combo box's edit
// part gives the combo box's id. The result is kNoId when the focus is outside the dialog or on a
// control without an id.
int Win32MainDialog::FocusedId() const {
  for (HWND at = GetFocus(); at != nullptr && at != window_; at = GetParent(at)) {
    if (GetParent(at) != window_) continue;
    for (const auto& [id, control] : by_id_) {
      if (control == at) return id;
    }
  }
  return kNoId;
}

void Win32MainDialog::Show() {
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  SetActiveWindow(window_);
  // Goes to the file field only when no control with an id has the focus yet.
  if (FocusedId() == kNoId && Control(kFileFieldId) != nullptr) SetFocus(Control(kFileFieldId));
  UpdateWindow(window_);
}

// Returns the result given to EndDialog, or kOpen when the loop stopped because of WM_QUIT or a
// GetMessageW error.
DialogResult Win32MainDialog::RunModal() {
  Show();
  MSG message;
  while (ending_ == DialogResult::kOpen) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // This loop has taken WM_QUIT out of the queue, so it is posted again for the loop around
      // it.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (got < 0) break;
    Handle(message);
  }
  return ending_;
}

// The task runs later, from the message loop. tasks_ is changed here without a lock, so call this
// on the dialog's own thread. The message is posted to the window, not the thread, so the loop of
// an open message box delivers it too.
void Win32MainDialog::PostTask(std::function<void()> task) {
  tasks_.push_back(std::move(task));
  PostMessageW(window_, kTaskMessage, 0, 0);
}

void Win32MainDialog::CloseOnStopRequest() {
  InstallStopSignals();
  // Without a callback the ticks arrive as WM_TIMER in OnMainMessage, also while a message box
  // runs its own loop.
  SetTimer(window_, kStopWatchTimer, kStopWatchIntervalMs, nullptr);
}

void Win32MainDialog::OnStopWatch() {
  if (StopSignalSeen() == 0) return;
  // A message box has to return before the dialog below it can end. This tick only closes the box;
  // a later one, with no box left open, goes on to the close request.
  if (open_message_boxes_ > 0) {
    CloseOpenMessageBox(window_, progress_window_);
    return;
  }
  // Once ending_ holds a result, no further close is requested.
  if (ending_ == DialogResult::kOpen) core_.CloseRequested();
}

// Handles what is waiting and returns when the queue is empty, without blocking.
void Win32MainDialog::PumpPendingEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      // Must leave at once: another PeekMessageW would take the reposted WM_QUIT again, and the
      // loop would not end.
      return;
    }
    Handle(message);
  }
}

// The dialog manager does the rest of the keyboard: Tab and Shift+Tab
// between the tab stops, the arrow keys within a group of radio buttons,
// Escape in the progress window.
void Win32MainDialog::Handle(MSG& message) {
  // Comes first because the dialog manager would turn these keys into IDOK and IDCANCEL commands,
  // which OnMainMessage ignores.
  if (HandleEnterOrEscape(message)) return;
  if (progress_window_ != nullptr && IsDialogMessageW(progress_window_, &message)) return;
  if (window_ != nullptr && IsDialogMessageW(window_, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

// Plain Enter and Escape in the main dialog go to the core, wherever the
// focus is, so no control acts on them by itself; an open drop-down list
// keeps them.
bool Win32MainDialog::HandleEnterOrEscape(const MSG& message) {
  // The progress window is owned by the main window but is not its child, so keys pressed there do
  // not match and go on to its own dialog handling.
  if (!shell::IsPlainEnterOrEscape(message, window_)) return false;
  HWND combo = ComboOf(message.hwnd);
  if (combo != nullptr && SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) return false;
  if (message.wParam == VK_RETURN) {
    core_.EnterPressed(FocusedId());
  } else {
    core_.EscapePressed();
  }
  // A handled key is neither translated nor dispatched, so the focused control sees neither the
  // key press nor a character.
  return true;
}

INT_PTR Win32MainDialog::OnMainMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      const int code = HIWORD(wparam);
      HWND control = reinterpret_cast<HWND>(lparam);
      if (control == nullptr) return TRUE;  // IDOK, IDCANCEL: Enter and Escape are the core's
      if (code == BN_CLICKED) core_.ButtonClicked(id);
      if (code == CBN_SELCHANGE) {
        // When CBN_SELCHANGE arrives the edit part still shows the old text, so the list index is
        // passed on instead.
        core_.ComboItemPicked(id, static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0)));
      }
      // CBN_EDITCHANGE comes after the edit part has changed, so the text read here is the new
      // one.
      if (code == CBN_EDITCHANGE) core_.ComboTextEdited(id, Utf8FromWide(WindowText(control)));
      if (code == EN_CHANGE) core_.FieldTextChanged(id);
      return TRUE;
    }
    case WM_CLOSE:
      // The window is not destroyed here; the core decides whether the dialog closes.
      core_.CloseRequested();
      return TRUE;
    case WM_DPICHANGED:
      LayOutAtDpi(HIWORD(wparam), reinterpret_cast<const RECT*>(lparam));
      return TRUE;
    case WM_TIMER:
      if (wparam == kStopWatchTimer) OnStopWatch();
      return TRUE;
    case kTaskMessage: {
      // The list is emptied before any task runs, so a task may post another without disturbing
      // this loop. If two tasks wait, the first message runs both and the second finds nothing.
      std::vector<std::function<void()>> tasks = std::exchange(tasks_, {});
      for (const auto& task : tasks) task();
      return TRUE;
    }
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK Win32MainDialog::ProgressProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    // FALSE keeps the system from setting the focus to a control of this window, so it stays in
    // the main dialog.
    return FALSE;
  }
  auto* self = reinterpret_cast<Win32MainDialog*>(GetWindowLongPtrW(window, DWLP_USER));
  // Messages sent before WM_INITDIALOG, or after the destructor cleared the pointer, find no
  // object.
  if (self == nullptr) return FALSE;
  if (message == WM_DPICHANGED) {
    self->LayOutProgressWindow(HIWORD(wparam), reinterpret_cast<const RECT*>(lparam));
    return TRUE;
  }
  // Cancel, Escape (IDCANCEL from the dialog manager) and the close box.
  const bool cancel_button = message == WM_COMMAND && LOWORD(wparam) == kProgressCancelId && HIWORD(wparam) == BN_CLICKED;
  const bool escape = message == WM_COMMAND && LOWORD(wparam) == IDCANCEL;
  if (cancel_button || escape || message == WM_CLOSE) {
    // Only reports the wish to cancel; the window stays until RemoveProgressWindow is called.
    self->core_.Port().ProgressWindowCancelled();
    return TRUE;
  }
  return FALSE;
}

std::string Win32MainDialog::ControlText(int id) const {
  HWND control = Control(id);
  return control == nullptr ? std::string() : Utf8FromWide(WindowText(control));
}

void Win32MainDialog::SetControlText(int id, std::string_view text) {
  // An edit control answers a new text with EN_CHANGE, so core_.FieldTextChanged runs before this
  // call returns.
  if (HWND control = Control(id)) SetWindowTextW(control, WideFromUtf8(text).c_str());
}

bool Win32MainDialog::IsChecked(int id) const {
  HWND control = Control(id);
  return control != nullptr && SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32MainDialog::SetControlEnabled(int id, bool enabled) {
  if (HWND control = Control(id)) EnableWindow(control, enabled ? TRUE : FALSE);
}

// Hides the window but does not destroy it, so its controls can still be read until the destructor
// runs.
void Win32MainDialog::EndDialog(DialogResult result) {
  ending_ = result;
  ShowWindow(window_, SW_HIDE);
  PostMessageW(window_, WM_NULL, 0, 0);  // wakes the modal loop
}

std::optional<std::string> Win32MainDialog::ChooseFile(const BrowseFilter& filter) {
  return ChooseFileWithDialog(window_, filter);
}

std::optional<std::string> Win32MainDialog::ChooseFolder(std::string_view start_folder) {
  return ChooseFolderWithDialog(window_, WideFromUtf8(start_folder));
}

void Win32MainDialog::ShowMessageBox(std::string_view caption, std::string_view text, MessageIcon icon) {
  const UINT type = MB_OK | (icon == MessageIcon::kWarning ? MB_ICONWARNING : 0);
  // Counted around the modal call, since that call runs a message loop in which OnStopWatch must
  // know a box is open. A count, unlike a flag, stays right if a second box opens inside the
  // first.
  ++open_message_boxes_;
  MessageBoxWithRoomForCaption(window_, WideFromUtf8(text), WideFromUtf8(caption), type);
  --open_message_boxes_;
}

// Shown without taking the activation: the keyboard stays with the main dialog.
void Win32MainDialog::OpenProgressWindow() {
  // An earlier progress window is taken down first, so there is at most one.
  RemoveProgressWindow();
  progress_window_ = CreateEmptyDialog(WideFromUtf8(Spec().caption), window_, ProgressProcedure, this);
  KeepDialogManagerOffDpiChanges(progress_window_);
  progress_text_ = CreateControl(progress_window_, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 0, {}, kStaticControlId,
                                 progress_font_);
  progress_bar_ = CreateControl(progress_window_, PROGRESS_CLASSW, L"", 0, 0, {}, kStaticControlId, progress_font_);
  SendMessageW(progress_bar_, PBM_SETRANGE32, 0, kProgressBarSteps);
  const ControlSpec& button = kProgressControls[1];
  progress_cancel_ = CreateControl(progress_window_, L"BUTTON", WideFromUtf8(DialogText(button.text)),
                                   BS_PUSHBUTTON | WS_TABSTOP, 0, {}, kProgressCancelId, progress_font_);
  // The parts were created with empty rectangles and get their places here, before the window is
  // shown.
  LayOutProgressWindow(WindowDpi(progress_window_), nullptr);
  ShowWindow(progress_window_, SW_SHOWNOACTIVATE);
  UpdateWindow(progress_window_);
}

// The progress window's table at `dpi`, as the main dialog's.
void Win32MainDialog::LayOutProgressWindow(int dpi, const RECT* suggested) {
  // A scale change can arrive while the window is still being created, before its handle is
  // stored.
  if (progress_window_ == nullptr) return;
  // The font outlives the window: reopened at the same scale, the progress window uses it again,
  // and a new one is made only for another scale.
  if (dpi != progress_dpi_) {
    HFONT font = CreateDialogFont(kProgressWindowPoints, dpi);
    for (HWND window : {progress_window_, progress_text_, progress_bar_, progress_cancel_}) {
      SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    DeleteObject(std::exchange(progress_font_, font));
    progress_base_ = BaseUnitsOf(progress_font_);
    progress_dpi_ = dpi;
  } else {
    // The parts already have this font from CreateControl; only the window itself still needs it.
    SendMessageW(progress_window_, WM_SETFONT, reinterpret_cast<WPARAM>(progress_font_), FALSE);
  }
  // As in the main dialog, sizes come from the 96 dpi base units and are then scaled, whatever
  // font is in use now.
  const int client_width = ScaledForDpi(HorizontalPixels(kProgressWidth, progress_layout_base_), dpi);
  const int client_height = ScaledForDpi(VerticalPixels(kProgressHeight, progress_layout_base_), dpi);
  if (suggested != nullptr) {
    MoveToSuggestedRect(progress_window_, *suggested, client_width, client_height);
  } else {
    PlaceWindow(progress_window_, client_width, client_height);
  }
  const std::pair<HWND, const ControlSpec*> parts[] = {
      {progress_text_, &kProgressControls[0]}, {progress_bar_, &kProgressBar}, {progress_cancel_, &kProgressControls[1]}};
  for (const auto& [control, spec] : parts) {
    const PixelRect rect = ScaledForDpi(ControlPixels(*spec, progress_layout_base_), dpi);
    MoveWindow(control, rect.x, rect.y, rect.width, rect.height, FALSE);
  }
  RedrawWindow(progress_window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Does nothing while no progress window is open, so progress may be reported at any time.
void Win32MainDialog::SetProgress(std::string_view text, double percent) {
  if (progress_text_ != nullptr) SetWindowTextW(progress_text_, WideFromUtf8(text).c_str());
  if (progress_bar_ != nullptr) SendMessageW(progress_bar_, PBM_SETPOS, ProgressBarPosition(percent), 0);
}

void Win32MainDialog::RemoveProgressWindow() {
  // The members are cleared before the window is destroyed, so a message handled meanwhile does
  // not find a handle that is going away. A second call finds null and returns.
  HWND window = std::exchange(progress_window_, nullptr);
  progress_text_ = nullptr;
  progress_cancel_ = nullptr;
  progress_bar_ = nullptr;
  if (window == nullptr) return;
  ShowWindow(window, SW_HIDE);
  DestroyWindow(window);
}

}  // namespace shell
