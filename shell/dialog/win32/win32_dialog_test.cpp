// What only the Win32 frame has: the file-open dialog's settings, the dialog
// font, the real message box, the screenshot fields and the move to a
// monitor of another scale. The behaviour shared
// with the Qt frame is tested in dialog_frame_test.cpp and the programs'
// dialog tests.
#include <windows.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "bankcut/bankcut_controls.h"
#include "picbake/picbake_controls.h"
#include "reelmake/reelmake_controls.h"
#include "reelpack/reelpack_controls.h"
#include "shell/dialog/dialog_test_support.h"
#include "shell/dialog/win32/win32_control_views.h"
#include "shell/dialog/win32/win32_file_chooser.h"
#include "shell/dialog/win32/win32_font.h"
#include "shell/dialog/win32/win32_icon.h"
#include "shell/dialog/win32/win32_main_dialog.h"
#include "shell/dialog/win32/win32_message_box.h"
#include "shell/dialog/win32/win32_window_place.h"
#include "shell/dialog/win32/win32_window_text.h"
#include "shell/utf16.h"
#include "tonecast/tonecast_controls.h"

namespace shell {
namespace {

constexpr ControlSpec kControls[] = {
    {kFileFieldId, ControlKind::kEdit, "", 20, 20, 100, 22},
    {kActionButtonId, ControlKind::kPushButton, "変換", 20, 60, 40, 24},
};
constexpr DialogSpec kDialog = {
    .caption = "tonecast",
    .width = 181,
    .height = 101,
    .controls = kControls,
    .filter = {"WAV File  （ *.wav ）", "*.wav", "WAV"},
    .keyboard = KeyboardStyle::kStandard,
    .icon = IconKind::kSoundWave,
    .long_runs = false,
    .work_capacity = 16,
};

RunOutcome Nothing(const DialogFields&, Tool&) { return RunOutcome::kSucceeded; }

TEST(Win32FileChooserTest, FilterListHoldsTheOneEntry) {
  const BrowseFilter filter{"S05 File  （ *.S05 ）", "*.s05", "S05"};
  const std::wstring expected = std::wstring(L"S05 File  （ *.S05 ）") + L'\0' + L"*.s05" + L'\0' + L'\0';
  EXPECT_EQ(FilterList(filter), expected);
}

// Any name may be confirmed (no file-must-exist check), the current folder
// stays, the default extension is the table's.
TEST(Win32FileChooserTest, SettingsFollowTheTable) {
  std::wstring name;
  const std::wstring filter = FilterList(kDialog.filter);
  const std::wstring extension = L"WAV";
  const std::wstring folder = L"C:\\work";
  const OPENFILENAMEW settings =
      FileDialogSettings(reinterpret_cast<HWND>(0x1234), filter, extension, folder, name);
  EXPECT_EQ(settings.hwndOwner, reinterpret_cast<HWND>(0x1234));
  EXPECT_EQ(settings.nFilterIndex, 1u);
  EXPECT_EQ(std::wstring(settings.lpstrDefExt), L"WAV");
  EXPECT_EQ(std::wstring(settings.lpstrInitialDir), L"C:\\work");
  EXPECT_EQ(settings.lpstrFile, name.data());
  EXPECT_EQ(settings.lpstrFile[0], L'\0');  // no name offered at first
  EXPECT_GE(settings.nMaxFile, static_cast<DWORD>(MAX_PATH));
  EXPECT_EQ(settings.Flags & (OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT), 0u);
  EXPECT_NE(settings.Flags & OFN_NOCHANGEDIR, 0u);
}

int FontHeight(HFONT font) {
  LOGFONTW made{};
  GetObjectW(font, sizeof made, &made);
  return made.lfHeight;
}

// The test prefix maps a Japanese face onto one of the names looked for.
TEST(Win32FontTest, DialogFontIsJapaneseAt9Points) {
  const std::wstring face = DialogFaceName();
  bool japanese_face = false;
  for (const wchar_t* wanted : kJapaneseFaces) japanese_face = japanese_face || face == wanted;
  EXPECT_TRUE(japanese_face) << Utf8FromWide(face);
  for (const int dpi : {96, 144}) {
    HFONT scaled = CreateDialogFont(kMainDialogPoints, dpi);
    EXPECT_EQ(FontHeight(scaled), -MulDiv(9, dpi, 72)) << dpi;
    DeleteObject(scaled);
  }
  HFONT font = CreateDialogFont(kMainDialogPoints, 96);
  HDC dc = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  WORD glyph = 0;
  GetGlyphIndicesW(dc, L"変", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  EXPECT_NE(glyph, 0xffff);
}

TEST(Win32IconTest, EveryIconIsDrawnAndTheyDiffer) {
  const std::vector<uint32_t> picture = DrawIconPixels(IconKind::kPicture, kLargeIconSize);
  const std::vector<uint32_t> wave = DrawIconPixels(IconKind::kSoundWave, kLargeIconSize);
  ASSERT_EQ(picture.size(), size_t(kLargeIconSize * kLargeIconSize));
  EXPECT_NE(picture, wave);
  EXPECT_EQ(picture.front() >> 24, 0u);                                  // a transparent corner
  EXPECT_EQ(picture[picture.size() / 2 + kLargeIconSize / 2] >> 24, 0xffu);  // an opaque middle
  HICON icon = CreateProgramIcon(IconKind::kScissors, kSmallIconSize);
  EXPECT_NE(icon, nullptr);
  DestroyIcon(icon);
}

// The progress window belongs to the main dialog, leaves it usable and
// does not take the keyboard from it.
TEST(Win32ProgressWindowTest, IsOwnedAndModeless) {
  Win32MainDialog dialog({&kDialog, Nothing});
  dialog.Show();
  SetFocus(dialog.Control(kFileFieldId));
  dialog.Core().Port().OpenProgressWindow();
  ASSERT_NE(dialog.ProgressWindow(), nullptr);
  EXPECT_EQ(GetWindow(dialog.ProgressWindow(), GW_OWNER), dialog.Window());
  EXPECT_TRUE(IsWindowVisible(dialog.ProgressWindow()));
  EXPECT_TRUE(IsWindowEnabled(dialog.Window()));
  EXPECT_EQ(dialog.FocusedId(), kFileFieldId);
  dialog.Core().Port().CloseProgressWindow();
  EXPECT_EQ(dialog.ProgressWindow(), nullptr);
}

// What a timer found in the message box while it was open.
struct SeenBox {
  HWND owner = nullptr;
  HWND box = nullptr;
  std::string caption;
  std::string text;
  bool icon_shown = false;
  std::vector<int> buttons;
  int width = 0;
};
SeenBox* g_seen = nullptr;

BOOL CALLBACK NoteChild(HWND child, LPARAM) {
  if (!IsWindowVisible(child)) return TRUE;
  wchar_t window_class[16] = {};
  GetClassNameW(child, window_class, 16);
  const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
  if (lstrcmpiW(window_class, L"Button") == 0) g_seen->buttons.push_back(GetDlgCtrlID(child));
  if (lstrcmpiW(window_class, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
    g_seen->icon_shown = g_seen->icon_shown || SendMessageW(child, STM_GETICON, 0, 0) != 0;
  }
  if (lstrcmpiW(window_class, L"Static") == 0 && (style & SS_TYPEMASK) != SS_ICON) {
    wchar_t text[256] = {};
    GetWindowTextW(child, text, 256);
    if (text[0] != L'\0') g_seen->text = Utf8FromWide(text);
  }
  return TRUE;
}

BOOL CALLBACK FindBox(HWND window, LPARAM) {
  wchar_t window_class[16] = {};
  GetClassNameW(window, window_class, 16);
  if (GetWindow(window, GW_OWNER) == g_seen->owner && lstrcmpW(window_class, L"#32770") == 0 &&
      IsWindowVisible(window)) {
    g_seen->box = window;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK ReadBox(HWND, UINT, UINT_PTR timer, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), FindBox, 0);
  if (g_seen->box == nullptr) return;
  KillTimer(nullptr, timer);
  wchar_t caption[64] = {};
  GetWindowTextW(g_seen->box, caption, 64);
  g_seen->caption = Utf8FromWide(caption);
  RECT rect{};
  GetWindowRect(g_seen->box, &rect);
  g_seen->width = rect.right - rect.left;
  EnumChildWindows(g_seen->box, NoteChild, 0);
  PostMessageW(g_seen->box, WM_COMMAND, IDOK, 0);
}

class Win32MessageBox : public testing::TestWithParam<MessageIcon> {};

// The real message box: owned by the dialog, program name as caption, OK alone.
TEST_P(Win32MessageBox, IsOwnedAndCaptioned) {
  Win32MainDialog dialog({&kDialog, Nothing});
  dialog.Show();
  SeenBox seen;
  seen.owner = dialog.Window();
  g_seen = &seen;
  SetTimer(nullptr, 0, 50, ReadBox);
  dialog.Core().Port().ShowMessage("終了しました", GetParam());
  g_seen = nullptr;
  ASSERT_NE(seen.box, nullptr);
  EXPECT_EQ(seen.caption, "tonecast");
  EXPECT_EQ(seen.text, "終了しました");
  EXPECT_EQ(seen.icon_shown, GetParam() == MessageIcon::kWarning);
  EXPECT_EQ(seen.buttons, std::vector<int>{IDOK});
  // Wide enough for the caption, though the text is shorter.
  EXPECT_GE(seen.width, WindowWidthForCaption(L"tonecast"));
}

INSTANTIATE_TEST_SUITE_P(Icons, Win32MessageBox, testing::Values(MessageIcon::kWarning, MessageIcon::kNone));

HWND g_box_owner = nullptr;
int g_ticks = 0;
bool g_closed = false;

// Any visible message box of this thread, closed: the test's way out should
// CloseOpenMessageBox not find the box.
BOOL CALLBACK CloseAnyBox(HWND window, LPARAM) {
  wchar_t window_class[16] = {};
  GetClassNameW(window, window_class, 16);
  if (lstrcmpW(window_class, L"#32770") == 0 && IsWindowVisible(window)) PostMessageW(window, WM_COMMAND, IDOK, 0);
  return TRUE;
}

void CALLBACK CloseTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
  if (CloseOpenMessageBox(g_box_owner)) {
    g_closed = true;
    KillTimer(nullptr, timer);
  } else if (++g_ticks > 40) {
    EnumThreadWindows(GetCurrentThreadId(), CloseAnyBox, 0);
    KillTimer(nullptr, timer);
  }
}

// What a stop request does to a dialog showing its message: the box its
// window owns is closed as by its OK button; without a box, nothing.
TEST(Win32MessageBoxClosing, TheOpenBoxOfTheOwnerIsClosed) {
  Win32MainDialog dialog({&kDialog, Nothing});
  dialog.Show();
  EXPECT_FALSE(CloseOpenMessageBox(dialog.Window()));
  g_box_owner = dialog.Window();
  g_ticks = 0;
  g_closed = false;
  SetTimer(nullptr, 0, 50, CloseTheBox);
  dialog.Core().Port().ShowMessage("終了しました", MessageIcon::kNone);  // returns once the box is closed
  EXPECT_TRUE(g_closed);
  EXPECT_FALSE(CloseOpenMessageBox(dialog.Window()));
}

// What the system sends a window moved to a monitor of `dpi` dots per inch:
// the new scale and a rectangle for it, here the window's own at the same
// place, its size scaled as a whole (frame included).
void SendDpiChange(HWND window, int from_dpi, int dpi) {
  RECT now{};
  GetWindowRect(window, &now);
  RECT suggested{now.left, now.top, now.left + MulDiv(now.right - now.left, dpi, from_dpi),
                 now.top + MulDiv(now.bottom - now.top, dpi, from_dpi)};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

PixelSize ClientOf(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return {client.right, client.bottom};
}

POINT TopLeftOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return {rect.left, rect.top};
}

// Within a pixel of `factor` times `length`.
bool Scaled(int scaled, int length, double factor) {
  const double wanted = length * factor;
  return scaled >= wanted - 1.0 && scaled <= wanted + 1.0;
}

bool IsText(ControlKind kind) {
  return kind == ControlKind::kStatic || kind == ControlKind::kRadio || kind == ControlKind::kCheckBox;
}

// Every control grew by the ratio of the scales: fields, buttons and group
// boxes exactly (to the pixel), labels, radio buttons and check boxes at
// least, as they may be widened for their text in the new font; a label
// may move a pixel more to stay level with its field. A combo box is as
// tall as the system makes it for its font (the table's height is its list's).
std::vector<std::string> ScaleProblems(const std::vector<ControlView>& from, const std::vector<ControlView>& to,
                                       double factor) {
  std::vector<std::string> problems;
  for (size_t i = 0; i < from.size() && i < to.size(); ++i) {
    const PixelRect& a = from[i].rect;
    const PixelRect& b = to[i].rect;
    const bool text = IsText(from[i].kind);
    const double y_slack = from[i].kind == ControlKind::kStatic ? 2.0 : 1.0;
    const bool x_ok = Scaled(b.x, a.x, factor);
    const bool y_ok = b.y >= a.y * factor - y_slack && b.y <= a.y * factor + y_slack;
    const bool width_ok = text ? b.width >= a.width * factor - 1 : Scaled(b.width, a.width, factor);
    const bool height_ok = from[i].kind == ControlKind::kComboBox ? b.height > a.height
                           : text                                 ? b.height >= a.height * factor - 1
                                                                  : Scaled(b.height, a.height, factor);
    if (!(x_ok && y_ok && width_ok && height_ok)) {
      problems.push_back("control " + std::to_string(i) + " \"" + from[i].text + "\" went from " + RectText(a) +
                         " to " + RectText(b));
    }
  }
  return problems;
}

RunOutcome NoRun(const DialogFields&, Tool&) { return RunOutcome::kIgnored; }

// Moved to a monitor at 144 dpi, every program's dialog lays itself out
// again at 1.5 times its size, in a font made for that scale, where the
// system suggested, with every text whole inside its control and the
// controls inside the window; moved back to 96 dpi, it is as it was.
TEST(Win32DpiTest, TheDialogsFollowAMoveToAnotherScaleAndBack) {
  for (const MessageLanguage language : {MessageLanguage::kJapanese, MessageLanguage::kEnglish}) {
    DialogLanguageForTest in_language(language);
    for (const DialogSpec* spec :
         {&picbake::kDialog, &reelpack::kDialog, &tonecast::kDialog, &bankcut::kDialog, &reelmake::kDialog}) {
      SCOPED_TRACE(std::string(spec->caption) + (language == MessageLanguage::kEnglish ? " in English" : ""));
      Win32MainDialog dialog({spec, NoRun});
      dialog.Show();
      ASSERT_EQ(dialog.Dpi(), 96);  // the test display's scale
      const std::vector<ControlView> at_96 = ControlViewsOf(dialog);
      const PixelSize client_96 = ClientOf(dialog.Window());
      const POINT top_left = TopLeftOf(dialog.Window());

      SendDpiChange(dialog.Window(), 96, 144);
      EXPECT_EQ(dialog.Dpi(), 144);
      EXPECT_EQ(FontHeight(dialog.Font()), -MulDiv(kMainDialogPoints, 144, 72));
      for (HWND control : dialog.ControlsInOrder()) {
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), dialog.Font());
      }
      const std::vector<ControlView> at_144 = ControlViewsOf(dialog);
      const PixelSize client_144 = ClientOf(dialog.Window());
      EXPECT_EQ(client_144, (PixelSize{ScaledForDpi(client_96.width, 144), ScaledForDpi(client_96.height, 144)}));
      EXPECT_EQ(TopLeftOf(dialog.Window()).x, top_left.x);
      EXPECT_EQ(TopLeftOf(dialog.Window()).y, top_left.y);
      std::vector<std::string> problems = ScaleProblems(at_96, at_144, 1.5);
      for (const std::string& problem : LayoutProblems(at_144, client_144)) problems.push_back(problem);
      for (const std::string& problem : GroupAndLabelProblems(at_144)) problems.push_back(problem);
      EXPECT_TRUE(problems.empty()) << Joined(problems, "; ");

      SendDpiChange(dialog.Window(), 144, 96);
      EXPECT_EQ(dialog.Dpi(), 96);
      EXPECT_EQ(FontHeight(dialog.Font()), -MulDiv(kMainDialogPoints, 96, 72));
      EXPECT_EQ(ClientOf(dialog.Window()), client_96);
      const std::vector<ControlView> back = ControlViewsOf(dialog);
      ASSERT_EQ(back.size(), at_96.size());
      for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i].rect, at_96[i].rect) << i;
    }
  }
}

// The progress window follows a move of its own the same way.
TEST(Win32DpiTest, TheProgressWindowFollowsAMoveToAnotherScale) {
  Win32MainDialog dialog({&kDialog, Nothing});
  dialog.Show();
  dialog.Core().Port().OpenProgressWindow();
  ASSERT_NE(dialog.ProgressWindow(), nullptr);
  const HWND parts[] = {dialog.ProgressTextLine(), dialog.ProgressBar(), dialog.ProgressCancelButton()};
  std::vector<PixelRect> at_96;
  for (HWND part : parts) at_96.push_back(RectInParent(part));
  const PixelSize client_96 = ClientOf(dialog.ProgressWindow());
  SendDpiChange(dialog.ProgressWindow(), 96, 144);
  EXPECT_EQ(dialog.ProgressDpi(), 144);
  EXPECT_EQ(FontHeight(dialog.ProgressFont()), -MulDiv(kProgressWindowPoints, 144, 72));
  const PixelSize client_144 = ClientOf(dialog.ProgressWindow());
  EXPECT_EQ(client_144, (PixelSize{ScaledForDpi(client_96.width, 144), ScaledForDpi(client_96.height, 144)}));
  for (size_t i = 0; i < std::size(parts); ++i) {
    const PixelRect now = RectInParent(parts[i]);
    EXPECT_EQ(now, ScaledForDpi(at_96[i], 144)) << i;
    EXPECT_TRUE((PixelRect{0, 0, client_144.width, client_144.height}).Contains(now)) << i;
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(parts[i], WM_GETFONT, 0, 0)), dialog.ProgressFont()) << i;
  }
  const HWND cancel = dialog.ProgressCancelButton();
  EXPECT_LE(TextExtent(dialog.ProgressFont(), WindowText(cancel)).cx, RectInParent(cancel).width);
  dialog.Core().Port().CloseProgressWindow();
}

}  // namespace
}  // namespace shell
