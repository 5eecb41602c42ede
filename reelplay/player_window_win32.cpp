/*
 * Shows the player in a dialog built from plain Win32 controls and a screen window of its own
 * class. User input travels from the message loop through the dialog procedure to the core, which
 * answers through the face methods that set texts, slider and picture. Controls are laid out once
 * in pixels of a fixed layout dpi and scaled from there for the monitor. While playback is polled,
 * the loop and a window timer both drive the core's clock tick. Closing ends playback and hides
 * the window; the destructor destroys it.
 */
#include "reelplay/player_window_win32.h"

#include <commctrl.h>
#include <mmsystem.h>

#include <algorithm>
#include <utility>

#include "reelplay/play_run.h"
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

namespace reelplay {

namespace {

using shell::PlaceWindow;
using shell::PixelRect;
using shell::ScaledForDpi;
using shell::Utf8FromWide;
using shell::WideFromUtf8;
using shell::WindowText;

constexpr wchar_t kScreenClass[] = L"ReelplayScreen";
constexpr UINT_PTR kClockTimer = 1;
constexpr UINT_PTR kStopWatchTimer = 2;
constexpr UINT kStopWatchIntervalMs = 100;
// The trackbar's height, in dialog units.
constexpr int kSliderHeightUnits = 14;

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// The control starts empty at zero size, since the layout places it later. For a child window the
// menu argument carries the control id, which comes back in WM_COMMAND.
HWND CreatePart(HWND parent, const wchar_t* window_class, DWORD style, DWORD ex_style, int id, HFONT font) {
  HWND control = CreateWindowExW(ex_style, window_class, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

// A window class is registered once per process, so a second player window finds it there and
// returns early. The procedure can be shared because it looks up its player in the window's user
// data.
void RegisterScreenClass(WNDPROC procedure) {
  WNDCLASSW screen{};
  if (GetClassInfoW(Instance(), kScreenClass, &screen)) return;
  screen.lpfnWndProc = procedure;
  screen.hInstance = Instance();
  screen.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  screen.lpszClassName = kScreenClass;
  RegisterClassW(&screen);
}

// Starting at 100 keeps the ids clear of IDOK (1) and IDCANCEL (2), which the dialog manager sends
// for Enter and Escape. A part of value 3 becomes id 103.
int PartId(PlayerPart part) { return 100 + static_cast<int>(part); }

// The labels of the information row, placed by their texts rather than by the layout.
bool IsInformationLabel(PlayerPart part) {
  return part == PlayerPart::kSourceFrame || part == PlayerPart::kWait || part == PlayerPart::kKept ||
         part == PlayerPart::kTime;
}

}  // namespace

PlayerWindow::PlayerWindow(shell::FrontEndHooks hooks) : core_(*this, sound_, std::move(hooks)) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_BAR_CLASSES;
  InitCommonControlsEx(&controls);
  RegisterScreenClass(ScreenProcedure);

  // The layout is measured with this font at the layout dpi. LayOutAtDpi may replace font_, but
  // base_ keeps these units, so layout pixels mean the same at every later scale.
  font_ = shell::CreateDialogFont(shell::kMainDialogPoints, shell::kLayoutDpi);
  base_ = shell::BaseUnitsOf(font_);
  window_ = shell::CreateEmptyDialog(WideFromUtf8(kProgramName), nullptr,
                                     shell::ForwardingDialogProcedure<PlayerWindow, &PlayerWindow::OnMessage>, this);
  shell::KeepDialogManagerOffDpiChanges(window_);
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);

  // One byte per pixel, looked up in the colour table that follows the header. Bitmap rows must be
  // a multiple of four bytes; at 512 pixels wide they are, so pixels_ needs no padding.
  bitmap_.header.biSize = sizeof bitmap_.header;
  bitmap_.header.biWidth = kScreenViewWidth;
  bitmap_.header.biHeight = -kScreenViewHeight;  // row 0 at the top
  bitmap_.header.biPlanes = 1;
  bitmap_.header.biBitCount = 8;
  bitmap_.header.biCompression = BI_RGB;
  bitmap_.header.biClrUsed = kScreenColours;
  pixels_.assign(static_cast<size_t>(kScreenViewWidth) * kScreenViewHeight, 0);  // black: entry 0 is black

  CreateParts();
  LayOutAtDpi(shell::WindowDpi(window_), nullptr);
  // Also disables the play button and the slider until a movie is loaded, and places the
  // information row, whose labels had no text to measure during the layout before.
  ShowTexts(core_.Texts());
}

// Ending the poll first gives back the timer precision it asked for. The pointers to this object
// are cleared before DestroyWindow, so that a paint during destruction finds null in
// ScreenProcedure. The font goes after the windows that use it.
PlayerWindow::~PlayerWindow() {
  StopClockPoll();
  SetWindowLongPtrW(window_, DWLP_USER, 0);
  SetWindowLongPtrW(Part(PlayerPart::kScreen), GWLP_USERDATA, 0);
  KillTimer(window_, kStopWatchTimer);
  DestroyWindow(window_);
  DeleteObject(font_);
  DestroyIcon(large_icon_);
  DestroyIcon(small_icon_);
}

// The controls in the Qt form's order (the tab order), placed as its layout
// places them: a column with the margin around it and the spacing between
// the rows; the information row is placed again whenever its texts change.
void PlayerWindow::CreateParts() {
  const int margin = shell::HorizontalPixels(kPlayerMarginUnits, base_);
  const int spacing = shell::VerticalPixels(kPlayerSpacingUnits, base_);
  const int gap = shell::HorizontalPixels(kPlayerSpacingUnits, base_);
  const int line = shell::TextExtent(font_, L"A").cy;
  const int row_height = shell::VerticalPixels(kPlayerFileRowHeightUnits, base_);
  const int button_width = shell::HorizontalPixels(kPlayerButtonWidthUnits, base_);
  const int button_height = shell::VerticalPixels(kPlayerButtonHeightUnits, base_);
  const int browse_width = shell::HorizontalPixels(kPlayerBrowseWidthUnits, base_);
  const int slider_height = shell::VerticalPixels(kSliderHeightUnits, base_);
  const int width = kScreenViewWidth;

  // Parts are stored at the index of their enum value; layout_ and part_texts_ use the same index,
  // so the three must stay in step.
  const auto make = [this](PlayerPart part, const wchar_t* window_class, DWORD style, DWORD ex_style) {
    parts_[static_cast<size_t>(part)] = CreatePart(window_, window_class, style, ex_style, PartId(part), font_);
  };
  make(PlayerPart::kFieldLabel, L"STATIC", SS_LEFT | SS_NOPREFIX, 0);
  make(PlayerPart::kField, L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, WS_EX_CLIENTEDGE);
  make(PlayerPart::kBrowse, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0);
  make(PlayerPart::kScreen, kScreenClass, 0, 0);
  make(PlayerPart::kSlider, TRACKBAR_CLASSW, TBS_HORZ | TBS_NOTICKS | WS_TABSTOP, 0);
  make(PlayerPart::kPlay, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0);
  for (PlayerPart label : {PlayerPart::kSourceFrame, PlayerPart::kWait, PlayerPart::kKept, PlayerPart::kTime, PlayerPart::kSound}) {
    make(label, L"STATIC", SS_LEFT | SS_NOPREFIX, 0);
  }
  make(PlayerPart::kExit, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0);
  // Messages sent while the screen was being created arrived before this pointer was set, which is
  // one reason ScreenProcedure accepts null.
  SetWindowLongPtrW(Part(PlayerPart::kScreen), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

  SetPartText(PlayerPart::kFieldLabel, shell::DialogText(kMovieFieldLabel));
  SetPartText(PlayerPart::kBrowse, shell::DialogText(kBrowseText));
  SetPartText(PlayerPart::kExit, shell::DialogText(kExitText));
  HWND slider = Part(PlayerPart::kSlider);
  SendMessageW(slider, TBM_SETRANGEMIN, FALSE, 0);
  SendMessageW(slider, TBM_SETRANGEMAX, TRUE, 0);
  // Line and page steps of 1 make an arrow key, a page key or a click on the channel move by one
  // kept frame.
  SendMessageW(slider, TBM_SETLINESIZE, 0, 1);
  SendMessageW(slider, TBM_SETPAGESIZE, 0, 1);

  // Rectangles are in layout-dpi pixels. The information labels get none; PlaceInformationRow
  // computes theirs.
  const auto at = [this](PlayerPart part, PixelRect rect) { layout_[static_cast<size_t>(part)] = rect; };
  int y = margin;
  at(PlayerPart::kFieldLabel, {margin, y, width, line});
  y += line + spacing;
  at(PlayerPart::kField, {margin, y, width - browse_width - gap, row_height});
  at(PlayerPart::kBrowse, {margin + width - browse_width, y, browse_width, row_height});
  y += row_height + spacing;
  at(PlayerPart::kScreen, {margin, y, kScreenViewWidth, kScreenViewHeight});
  y += kScreenViewHeight + spacing;
  at(PlayerPart::kSlider, {margin, y, width, slider_height});
  y += slider_height + spacing;
  at(PlayerPart::kPlay, {margin, y, button_width, button_height});
  y += button_height + spacing;
  at(PlayerPart::kSound, {margin, y + (button_height - line) / 2, width - button_width - gap, line});
  at(PlayerPart::kExit, {margin + width - button_width, y, button_width, button_height});
  y += button_height + margin;
  layout_width_ = width + 2 * margin;
  layout_height_ = y;
}

// Used for the first placement, without a suggested rectangle, and again when the dpi changes.
// Sizes are scaled from the stored layout rather than from the current ones, so rounding does not
// add up over repeated changes.
void PlayerWindow::LayOutAtDpi(int dpi, const RECT* suggested) {
  const int client_width = ScaledForDpi(layout_width_, dpi);
  const int client_height = ScaledForDpi(layout_height_, dpi);
  if (suggested != nullptr) {
    shell::MoveToSuggestedRect(window_, *suggested, client_width, client_height);
  } else {
    PlaceWindow(window_, client_width, client_height);
  }
  if (dpi != dpi_) {
    // WM_SETFONT does not hand over ownership: the window and its controls must have the new font
    // before the old one is deleted. The exchange stores the new handle and yields the old one for
    // deletion.
    HFONT font = shell::CreateDialogFont(shell::kMainDialogPoints, dpi);
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (HWND part : parts_) SendMessageW(part, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    DeleteObject(std::exchange(font_, font));
    dpi_ = dpi;
  }
  for (size_t i = 0; i < parts_.size(); ++i) {
    if (IsInformationLabel(static_cast<PlayerPart>(i))) continue;
    const PixelRect rect = ScaledForDpi(layout_[i], dpi);
    // Moves without repainting; the RedrawWindow at the end draws everything once in its final
    // place.
    MoveWindow(parts_[i], rect.x, rect.y, rect.width, rect.height, FALSE);
  }
  // Has to follow the loop and the font change, because it reads the play button's actual position
  // and measures texts with font_.
  PlaceInformationRow();
  shell::SetWindowIcons(window_, shell::IconKind::kFilmReel, dpi, large_icon_, small_icon_);
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The play button, then each label as wide as its text with the margin
// between them, the time at the right edge; all on the button's middle.
// Only a label whose place changes is moved.
void PlayerWindow::PlaceInformationRow() {
  const int margin = ScaledForDpi(shell::HorizontalPixels(kPlayerMarginUnits, base_), dpi_);
  RECT play{};
  GetWindowRect(Part(PlayerPart::kPlay), &play);
  // GetWindowRect answers in screen coordinates; mapping two points converts both corners to the
  // dialog's client area, which MoveWindow expects.
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&play), 2);
  const int line = shell::TextExtent(font_, L"A").cy;
  const int y = play.top + (play.bottom - play.top - line) / 2;
  const auto text_width = [this](PlayerPart label) {
    return shell::TextExtent(font_, WideFromUtf8(part_texts_[static_cast<size_t>(label)])).cx;
  };
  const auto place = [this, y, line](PlayerPart label, int x, int width) {
    HWND part = Part(label);
    RECT now{};
    GetWindowRect(part, &now);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&now), 2);
    if (now.left == x && now.top == y && now.right - now.left == width && now.bottom - now.top == line) return;
    MoveWindow(part, x, y, width, line, TRUE);
  };
  // With the button ending at 100, a margin of 10 and labels 80 and 50 wide, the three labels
  // start at 110, 200 and 260.
  int x = play.right + margin;
  for (PlayerPart label : {PlayerPart::kSourceFrame, PlayerPart::kWait, PlayerPart::kKept}) {
    const int width = text_width(label);
    place(label, x, width);
    x += width + margin;
  }
  const int time_width = text_width(PlayerPart::kTime);
  // The right edge is fixed at the screen's right edge, so a longer time grows to the left.
  place(PlayerPart::kTime, margin + ScaledForDpi(kScreenViewWidth, dpi_) - time_width, time_width);
}

// Compares with the text last set, so repeated updates during playback do not redraw an unchanged
// control. The cache starts empty, as the controls do, and holds only if a part's text is changed
// nowhere else.
void PlayerWindow::SetPartText(PlayerPart part, const std::string& text) {
  std::string& shown = part_texts_[static_cast<size_t>(part)];
  if (shown == text) return;
  shown = text;
  SetWindowTextW(Part(part), WideFromUtf8(text).c_str());
}

void PlayerWindow::Show() {
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  SetActiveWindow(window_);
  SetFocus(Part(PlayerPart::kField));
  UpdateWindow(window_);
}

// The endless wait is cut to the poll interval by RunOnce while the clock is polled.
void PlayerWindow::RunModal() {
  Show();
  while (!ended_) RunOnce(INFINITE);
}

// One turn of the loop: wait at most wait_ms for input, handle everything queued, then poll the
// clock if it is due. A wait of 0 only drains the queue.
void PlayerWindow::RunOnce(DWORD wait_ms) {
  if (polling_) wait_ms = std::min<DWORD>(wait_ms, kClockPollMs);
  MSG message;
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) && wait_ms > 0) {
    // MWMO_INPUTAVAILABLE makes the wait return for input that was already seen but not removed;
    // without it, messages an earlier peek had looked at could lie there until the timeout.
    MsgWaitForMultipleObjectsEx(0, nullptr, wait_ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Posted again so that an outer message loop also sees the quit request.
      PostQuitMessage(static_cast<int>(message.wParam));
      ended_ = true;
      return;
    }
    Handle(message);
  }
  // Polled here as well because WM_TIMER has low priority and comes late when the queue is busy.
  // The unsigned difference survives the counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms.
  if (polling_ && GetTickCount() - last_poll_ >= static_cast<DWORD>(kClockPollMs)) {
    last_poll_ = GetTickCount();
    core_.ShowClockTick();
  }
}

// The dialog manager does the rest of the keyboard: Tab and Shift+Tab
// between the controls, the arrow keys on the slider.
void PlayerWindow::Handle(MSG& message) {
  // Must come before IsDialogMessageW, which would turn these keys into IDOK and IDCANCEL
  // commands.
  if (HandleEnterOrEscape(message)) return;
  if (window_ != nullptr && IsDialogMessageW(window_, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

// Enter and Escape do nothing by themselves, as in the other dialogs; Enter
// in the movie field reads the movie.
bool PlayerWindow::HandleEnterOrEscape(const MSG& message) {
  // True means the key is used up, even where it did nothing, so Handle passes it no further.
  if (!shell::IsPlainEnterOrEscape(message, window_)) return false;
  if (message.wParam == VK_RETURN && GetFocus() == Part(PlayerPart::kField)) {
    core_.LoadMovie(Utf8FromWide(WindowText(Part(PlayerPart::kField))));
  }
  return true;
}

// The signal is noticed by a timer tick rather than acted on directly. WM_TIMER is also delivered
// by the loop of an open message box, so a stop request gets through there too.
void PlayerWindow::CloseOnStopRequest() {
  shell::InstallStopSignals();
  SetTimer(window_, kStopWatchTimer, kStopWatchIntervalMs, nullptr);
}

void PlayerWindow::OnStopWatch() {
  if (shell::StopSignalSeen() == 0) return;
  // An open box is still running inside ShowMessageBox, called from the core. It is closed first,
  // and the window closes on a tick that finds no box open.
  if (open_message_boxes_ > 0) {
    shell::CloseOpenMessageBox(window_);
    return;
  }
  Close();
}

// The window is hidden, not destroyed, so the core and the controls can still be read until the
// destructor runs.
void PlayerWindow::Close() {
  core_.Closing();
  ended_ = true;
  ShowWindow(window_, SW_HIDE);
  PostMessageW(window_, WM_NULL, 0, 0);  // wakes the loop
}

// The trackbar tells its moves: a drag (thumb held), its end, the keys and
// clicks on its channel. Every new position shows its kept frame; letting
// the thumb go starts the sound there.
void PlayerWindow::OnSliderScroll(int code) {
  // Dragging from 3 to 5 sends thumb tracks that call SliderMoved for the new positions, then an
  // end track that calls SliderReleased. Keys and channel clicks end with TB_ENDTRACK too, but
  // slider_held_ is false then, so they release nothing. Comparing with the current kept frame
  // drops repeated notices of one position.
  if (code == TB_THUMBTRACK) slider_held_ = true;
  const int k = static_cast<int>(SendMessageW(Part(PlayerPart::kSlider), TBM_GETPOS, 0, 0));
  if (code != TB_ENDTRACK && k != core_.CurrentKeptFrame()) core_.SliderMoved(k);
  if (code == TB_ENDTRACK && slider_held_) {
    slider_held_ = false;
    core_.SliderReleased();
  }
}

INT_PTR PlayerWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      // BN_CLICKED is 0, the same high word a command without a control has, so the control handle
      // must be tested as well. The edit field's notifications also end here.
      if (lparam == 0 || HIWORD(wparam) != BN_CLICKED) return TRUE;  // IDOK, IDCANCEL: Enter and Escape do nothing
      const int id = LOWORD(wparam);
      if (id == PartId(PlayerPart::kBrowse)) core_.BrowseClicked();
      if (id == PartId(PlayerPart::kPlay)) core_.TogglePlay();
      if (id == PartId(PlayerPart::kExit)) Close();
      return TRUE;
    }
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lparam) == Part(PlayerPart::kSlider)) OnSliderScroll(LOWORD(wparam));
      return TRUE;
    case WM_CLOSE:
      Close();
      return TRUE;
    case WM_DPICHANGED:
      // Both words of wparam hold the same dpi; lparam points to the window rectangle Windows
      // proposes for the new monitor.
      LayOutAtDpi(HIWORD(wparam), reinterpret_cast<const RECT*>(lparam));
      return TRUE;
    case WM_TIMER:
      if (wparam == kStopWatchTimer) OnStopWatch();
      // KillTimer does not remove a WM_TIMER already in the queue, so a late one can arrive after
      // the poll has stopped.
      if (wparam == kClockTimer && polling_) core_.ShowClockTick();
      return TRUE;
    default:
      return FALSE;
  }
}

// The user data is null before CreateParts sets it and after the destructor clears it. WM_PAINT
// still runs BeginPaint and EndPaint then, since without them the area stays invalid and the
// message keeps coming.
LRESULT CALLBACK PlayerWindow::ScreenProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const auto* self = reinterpret_cast<const PlayerWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_ERASEBKGND: return 1;  // the bitmap covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (self != nullptr) self->PaintScreen(dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      if (self != nullptr) self->PaintScreen(reinterpret_cast<HDC>(wparam));
      return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

// At 96 dpi pixel for pixel; at another scale each pixel becomes a block
// (whole pixels: no colour mixed in between).
void PlayerWindow::PaintScreen(HDC dc) const {
  RECT client{};
  GetClientRect(Part(PlayerPart::kScreen), &client);
  SetStretchBltMode(dc, COLORONCOLOR);
  // The header and the colour table lie together in bitmap_, which is what BITMAPINFO describes:
  // its single declared colour is the start of a longer table, whose length biClrUsed gives.
  StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, kScreenViewWidth, kScreenViewHeight, pixels_.data(),
                reinterpret_cast<const BITMAPINFO*>(&bitmap_), DIB_RGB_COLORS, SRCCOPY);
}

// Bypasses SetPartText because the user edits this field, and a remembered text would not match
// what it shows.
void PlayerWindow::SetFieldText(std::string_view text) {
  SetWindowTextW(Part(PlayerPart::kField), WideFromUtf8(text).c_str());
}

void PlayerWindow::ShowScreen(const std::vector<uint8_t>& doubled, const std::array<Rgb, kScreenColours>& colours) {
  for (int i = 0; i < kScreenColours; ++i) {
    const Rgb& c = colours[static_cast<size_t>(i)];
    bitmap_.colours[i] = RGBQUAD{c.b, c.g, c.r, 0};
  }
  // PaintScreen reads a full screen of bytes from this buffer, so doubled must hold
  // kScreenViewWidth × kScreenViewHeight entries.
  pixels_ = doubled;
  HWND screen = Part(PlayerPart::kScreen);
  InvalidateRect(screen, nullptr, FALSE);
  // Paints at once; otherwise WM_PAINT would wait until the queue is empty and the picture could
  // lag behind the clock.
  UpdateWindow(screen);
}

void PlayerWindow::SetSliderRange(int last) {
  SendMessageW(Part(PlayerPart::kSlider), TBM_SETRANGEMAX, TRUE, last);
}

// TBM_SETPOS sends no WM_HSCROLL, so a move made here does not come back through OnSliderScroll as
// if the user had made it.
void PlayerWindow::SetSliderValue(int k) {
  HWND slider = Part(PlayerPart::kSlider);
  if (SendMessageW(slider, TBM_GETPOS, 0, 0) != k) SendMessageW(slider, TBM_SETPOS, TRUE, k);
}

void PlayerWindow::ShowTexts(const PlayerTexts& texts) {
  EnableWindow(Part(PlayerPart::kPlay), texts.loaded ? TRUE : FALSE);
  EnableWindow(Part(PlayerPart::kSlider), texts.loaded ? TRUE : FALSE);
  SetPartText(PlayerPart::kPlay, texts.play_button);
  bool row_changed = false;
  for (const auto& [label, text] : {std::pair{PlayerPart::kSourceFrame, &texts.source_frame}, std::pair{PlayerPart::kWait, &texts.wait},
                                    std::pair{PlayerPart::kKept, &texts.kept}, std::pair{PlayerPart::kTime, &texts.time}}) {
    // The comparison has to come before SetPartText, which overwrites the remembered text. Once
    // one label differs the rest need no comparing, but their texts are still set.
    row_changed = row_changed || part_texts_[static_cast<size_t>(label)] != *text;
    SetPartText(label, *text);
  }
  SetPartText(PlayerPart::kSound, texts.sound);
  if (row_changed) PlaceInformationRow();
}

void PlayerWindow::StartClockPoll() {
  if (polling_) return;
  polling_ = true;
  last_poll_ = GetTickCount();
  // Asks for 1 ms timer precision so that short waits end on time. The result is kept because a
  // successful request must be matched by one timeEndPeriod.
  precise_timer_ = timeBeginPeriod(1) == TIMERR_NOERROR;
  // This timer keeps playback moving while another loop runs the messages, such as a message box
  // or the user dragging the window, when RunOnce does not get to its own poll.
  SetTimer(window_, kClockTimer, USER_TIMER_MINIMUM, nullptr);
}

void PlayerWindow::StopClockPoll() {
  if (!polling_) return;
  polling_ = false;
  KillTimer(window_, kClockTimer);
  if (precise_timer_) timeEndPeriod(1);
  precise_timer_ = false;
}

void PlayerWindow::ShowMessageBox(std::string_view caption, std::string_view text) {
  // MessageBoxWithRoomForCaption returns after the box is closed; meanwhile the count tells
  // OnStopWatch that a box is open. A count rather than a flag stays right if a second box opens
  // over the first.
  ++open_message_boxes_;
  shell::MessageBoxWithRoomForCaption(window_, WideFromUtf8(text), WideFromUtf8(caption), MB_OK);
  --open_message_boxes_;
}

std::optional<std::string> PlayerWindow::ChooseFile(const shell::BrowseFilter& filter) {
  return shell::ChooseFileWithDialog(window_, filter);
}

}  // namespace reelplay
