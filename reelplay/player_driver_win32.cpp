// The player window tests' hands on the Win32 form: clicks are BM_CLICK on
// the real buttons, keys and typed characters are posted to the control and
// go through the window's own message loop (the dialog manager included),
// the slider is dragged with the trackbar's own notifications, and the
// screen is read back from the window's device context after it painted.
#include <windows.h>
#include <commctrl.h>

#include "reelplay/painted_client_win32.h"
#include "reelplay/player_driver.h"
#include "reelplay/player_window_win32.h"
#include "shell/dialog/win32/win32_font.h"
#include "shell/dialog/win32/win32_window_text.h"
#include "shell/utf16.h"

namespace reelplay {

namespace {

using shell::Utf8FromWide;
using shell::WideFromUtf8;
using shell::WindowText;

// Bits 30 and 31 of a key message's lParam say that the key was down before and is now being
// released; a real WM_KEYUP has both set.
constexpr LPARAM kKeyUpFlags = (LPARAM(1) << 30) | (LPARAM(1) << 31);
// The room a push button's text needs beyond the text: a character's width each side.
constexpr int kButtonTextPadding = 2;

PlayerPart PartOf(PlayerControl control) {
  switch (control) {
    case PlayerControl::kFieldLabel: return PlayerPart::kFieldLabel;
    case PlayerControl::kField: return PlayerPart::kField;
    case PlayerControl::kBrowse: return PlayerPart::kBrowse;
    case PlayerControl::kPlay: return PlayerPart::kPlay;
    case PlayerControl::kExit: return PlayerPart::kExit;
    case PlayerControl::kSourceFrame: return PlayerPart::kSourceFrame;
    case PlayerControl::kWait: return PlayerPart::kWait;
    case PlayerControl::kKept: return PlayerPart::kKept;
    case PlayerControl::kTime: return PlayerPart::kTime;
    case PlayerControl::kSound: return PlayerPart::kSound;
  }
  return PlayerPart::kField;
}

// Messages that are sent run in the window's procedure before the call returns; posted ones wait
// in the queue until the message loop takes them. Each user action therefore ends in RunOnce,
// which gives queued work its turn before the test reads the controls.
class Win32PlayerDriver : public PlayerDriver {
 public:
  explicit Win32PlayerDriver(shell::FrontEndHooks hooks) : window_(std::move(hooks)) {
    window_.Show();
    window_.RunOnce(0);
  }

  PlayerCore& Core() override { return window_.Core(); }

  std::string Text(PlayerControl control) const override { return Utf8FromWide(WindowText(Part(control))); }
  bool IsEnabled(PlayerControl control) const override { return IsWindowEnabled(Part(control)) != FALSE; }
  bool SliderEnabled() const override { return IsWindowEnabled(Slider()) != FALSE; }
  int SliderValue() const override { return static_cast<int>(SendMessageW(Slider(), TBM_GETPOS, 0, 0)); }
  int SliderMaximum() const override { return static_cast<int>(SendMessageW(Slider(), TBM_GETRANGEMAX, 0, 0)); }

  // What the screen control shows on the display, read from its device context.
  PaintedScreen Screen() override {
    HWND screen = window_.Part(PlayerPart::kScreen);
    // RDW_UPDATENOW has the control paint before the call returns, so the pixels read below are of
    // the current picture and not of an earlier paint.
    RedrawWindow(screen, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    window_.RunOnce(0);
    return ReadPaintedClient(screen);
  }

  std::vector<TextRoom> TextRooms() const override {
    std::vector<TextRoom> rooms;
    for (PlayerControl label : {PlayerControl::kFieldLabel, PlayerControl::kSourceFrame, PlayerControl::kWait,
                                PlayerControl::kKept, PlayerControl::kTime, PlayerControl::kSound}) {
      rooms.push_back(RoomOf(Part(label), 0));
    }
    for (PlayerControl button : {PlayerControl::kPlay, PlayerControl::kBrowse, PlayerControl::kExit}) {
      rooms.push_back(RoomOf(Part(button), kButtonTextPadding * shell::BaseUnitsOf(window_.Font()).average_width));
    }
    return rooms;
  }

  std::string Caption() const override { return Utf8FromWide(WindowText(window_.Window())); }
  bool Resizable() const override {
    const LONG_PTR style = GetWindowLongPtrW(window_.Window(), GWL_STYLE);
    // One of the three styles is enough for true, so a minimise or maximise box counts as
    // resizable too.
    return (style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
  }
  bool IsShown() const override { return IsWindowVisible(window_.Window()) != FALSE; }

  void Type(const std::string& text) override {
    HWND field = Part(PlayerControl::kField);
    SetFocus(field);
    SendMessageW(field, EM_SETSEL, 0, -1);
    // The text goes out in UTF-16 units, so a character beyond the basic plane takes two messages.
    // The first message replaces the selected text, and the queue keeps their order.
    for (wchar_t c : WideFromUtf8(text)) PostMessageW(field, WM_CHAR, c, 1);
    window_.RunOnce(0);
  }

  void PressEnterInField() override {
    HWND field = Part(PlayerControl::kField);
    SetFocus(field);
    PostKey(field, VK_RETURN);
  }

  void Click(PlayerControl button) override {
    // BM_CLICK acts as a press and release of the button, and the parent has had its BN_CLICKED
    // when the call returns.
    SendMessageW(Part(button), BM_CLICK, 0, 0);
    window_.RunOnce(0);
  }

  // As the trackbar tells a drag: the thumb moving, let go there, the end of the track.
  void DragSlider(int k) override {
    HWND slider = Slider();
    HWND parent = window_.Window();
    const auto notify = [slider, parent](int code, int position) {
      SendMessageW(parent, WM_HSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(slider));
    };
    // TBM_SETPOS moves the thumb without telling the parent, so the drag's notifications have to
    // be sent by hand. The thumb is moved first, so a position read from the trackbar agrees with
    // the one in the message.
    SendMessageW(slider, TBM_SETPOS, TRUE, k);
    notify(TB_THUMBTRACK, k);
    notify(TB_THUMBPOSITION, k);
    notify(TB_ENDTRACK, 0);
    window_.RunOnce(0);
  }

  void PressRightOnSlider() override {
    SetFocus(Slider());
    PostKey(Slider(), VK_RIGHT);
  }

  void Close() override {
    // The close box sends this same command, and the default handling turns it into WM_CLOSE.
    SendMessageW(window_.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    window_.RunOnce(0);
  }

  void Wait(int ms) override {
    const DWORD start = GetTickCount();
    do {
      const DWORD passed = GetTickCount() - start;
      // The body runs at least once, so Wait(0) still gives the message loop a turn. RunOnce gets
      // the time that is left: 30 ms into Wait(100) it gets 70. Unsigned subtraction keeps the
      // difference right when the tick count wraps to zero.
      window_.RunOnce(ms > 0 && passed < static_cast<DWORD>(ms) ? static_cast<DWORD>(ms) - passed : 0);
    } while (GetTickCount() - start < static_cast<DWORD>(ms));
  }

 private:
  HWND Part(PlayerControl control) const { return window_.Part(PartOf(control)); }
  HWND Slider() const { return window_.Part(PlayerPart::kSlider); }

  TextRoom RoomOf(HWND control, int padding) const {
    RECT rect{};
    GetWindowRect(control, &rect);
    const std::wstring text = WindowText(control);
    // Empty text needs no room, not even the padding. Otherwise a text 40 pixels wide with 12 of
    // padding needs 52.
    const int needed = text.empty() ? 0 : shell::TextExtent(window_.Font(), text).cx + padding;
    return {Utf8FromWide(text), rect.right - rect.left, needed};
  }

  void PostKey(HWND target, WPARAM key) {
    // Posted and not sent, because a sent key would go straight to the control and miss the
    // message loop, where the dialog manager gets to see it.
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 1 | kKeyUpFlags);
    window_.RunOnce(0);
  }

  PlayerWindow window_;
};

}  // namespace

std::unique_ptr<PlayerDriver> PlayerDriver::Open(shell::FrontEndHooks hooks) {
  return std::make_unique<Win32PlayerDriver>(std::move(hooks));
}

}  // namespace reelplay
