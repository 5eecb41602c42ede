// What only the Win32 frame has: the file-open dialog's settings, the dialog
// font, the real message box and the screenshot fields. The behaviour shared
// with the Qt frame is tested in dialog_frame_test.cpp and the programs'
// dialog tests.
#include <windows.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include <string>

#include "shell/dialog/win32/win32_file_chooser.h"
#include "shell/dialog/win32/win32_font.h"
#include "shell/dialog/win32/win32_icon.h"
#include "shell/dialog/win32/win32_main_dialog.h"
#include "shell/dialog/win32/win32_message_box.h"
#include "shell/utf16.h"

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

// The test prefix maps a Japanese face onto one of the names looked for.
TEST(Win32FontTest, DialogFontIsJapaneseAt9Points) {
  const std::wstring face = DialogFaceName();
  bool japanese_face = false;
  for (const wchar_t* wanted : kJapaneseFaces) japanese_face = japanese_face || face == wanted;
  EXPECT_TRUE(japanese_face) << Utf8FromWide(face);
  HFONT font = CreateDialogFont(kMainDialogPoints);
  LOGFONTW made{};
  GetObjectW(font, sizeof made, &made);
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(made.lfHeight, -MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72));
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

}  // namespace
}  // namespace shell
