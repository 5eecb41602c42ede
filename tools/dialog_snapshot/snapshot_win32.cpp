// dialog_snapshot on the Win32 frame (run under Wine for docs/): the real
// dialog of a program, pictured fresh and, given field texts, during a run
// (its progress window at the first refresh and the dialog behind it, then
// "キャンセル") and with the run's message box. The pictures show each
// window with the frame and caption the system draws.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "shell/dialog/win32/win32_dpi.h"
#include "shell/dialog/win32/win32_main_dialog.h"
#include "shell/dialog/win32/win32_message_box.h"
#include "shell/utf16.h"
#include "tools/dialog_snapshot/snapshot_plan.h"
#include "tools/dialog_snapshot/window_picture_win32.h"

namespace dialog_snapshot {

namespace {

using shell::Utf8FromWide;
using shell::WideFromUtf8;
using shell::Win32MainDialog;

// Time for a window to be shown and painted before it is pictured.
constexpr DWORD kSettleMs = 400;
constexpr DWORD kSettleStepMs = 20;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

bool g_all_saved = true;

void Save(HWND window, const SnapshotPlan& plan, const char* suffix) {
  const std::string path = PicturePath(plan, suffix);
  if (SaveWindowPicture(window, WideFromUtf8(path))) return;
  std::fprintf(stderr, "dialog_snapshot: %s: could not save the picture\n", path.c_str());
  g_all_saved = false;
}

// Lets the windows paint for a while.
void Settle(Win32MainDialog& dialog) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < kSettleMs) {
    dialog.PumpPendingEvents();
    Sleep(kSettleStepMs);
  }
}

struct BoxSearch {
  HWND owner;
  HWND found;
};

BOOL CALLBACK NoteOwnedBox(HWND window, LPARAM search_address) {
  auto* search = reinterpret_cast<BoxSearch*>(search_address);
  wchar_t window_class[16] = {};
  GetClassNameW(window, window_class, 16);
  if (GetWindow(window, GW_OWNER) == search->owner && lstrcmpW(window_class, L"#32770") == 0 &&
      IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// The message box being pictured: a thread timer finds it, saves it and presses OK.
struct MessagePicture {
  SnapshotPlan plan;
  HWND owner = nullptr;
  UINT_PTR timer = 0;
};
MessagePicture* g_message_picture = nullptr;

void CALLBACK TakeMessagePicture(HWND, UINT, UINT_PTR, DWORD) {
  if (g_message_picture == nullptr) return;
  BoxSearch search{g_message_picture->owner, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), NoteOwnedBox, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return;
  KillTimer(nullptr, g_message_picture->timer);
  RedrawWindow(search.found, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME | RDW_INVALIDATE);
  Save(search.found, g_message_picture->plan, "_message");
  PostMessageW(search.found, WM_COMMAND, IDOK, 0);
}

shell::FrontEndHooks PictureHooks(const SnapshotPlan& plan, Win32MainDialog*& dialog) {
  shell::FrontEndHooks hooks;
  auto progress_taken = std::make_shared<bool>(false);
  hooks.port.on_pump = [plan, &dialog, progress_taken] {
    if (*progress_taken || dialog == nullptr) return;
    HWND window = dialog->ProgressWindow();
    if (window == nullptr || GetWindowTextLengthW(dialog->ProgressTextLine()) == 0) return;
    *progress_taken = true;
    Settle(*dialog);
    Save(window, plan, "_progress");
    Save(dialog->Window(), plan, "_running");
    if (!plan.finish) SendMessageW(dialog->ProgressCancelButton(), BM_CLICK, 0, 0);
  };
  // The box as the frame shows it, widened for its caption.
  hooks.port.show_message = [plan, &dialog](std::string_view caption, std::string_view text, shell::MessageIcon icon) {
    MessagePicture picture{plan, dialog->Window(), 0};
    g_message_picture = &picture;
    picture.timer = SetTimer(nullptr, 0, kSettleMs, TakeMessagePicture);
    shell::MessageBoxWithRoomForCaption(dialog->Window(), WideFromUtf8(text), WideFromUtf8(caption),
                                        MB_OK | (icon == shell::MessageIcon::kWarning ? MB_ICONWARNING : 0));
    KillTimer(nullptr, picture.timer);
    g_message_picture = nullptr;
  };
  return hooks;
}

std::vector<std::string> ArgumentsInUtf8() {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}

int Run() {
  const PlanOrError parsed = PlanFromArguments(ArgumentsInUtf8());
  if (!parsed.plan) {
    std::fprintf(stderr, "dialog_snapshot: %s\n%.*s", parsed.error.c_str(), static_cast<int>(kUsage.size()),
                 kUsage.data());
    return kExitUsage;
  }
  shell::MakeProcessDpiAware();
  const SnapshotPlan plan = *parsed.plan;
  Win32MainDialog* shown = nullptr;
  Win32MainDialog dialog(*DialogProgramNamed(plan.program), PictureHooks(plan, shown));
  shown = &dialog;
  dialog.PostTask([plan, &dialog] {
    Settle(dialog);
    Save(dialog.Window(), plan, "");
    if (!plan.fields.empty()) {
      for (const auto& [id, text] : plan.fields) SetWindowTextW(dialog.Control(id), WideFromUtf8(text).c_str());
      SendMessageW(dialog.Control(shell::kActionButtonId), BM_CLICK, 0, 0);
    }
    dialog.Core().CloseRequested();
  });
  dialog.RunModal();
  return g_all_saved ? 0 : kExitFailure;
}

}  // namespace

}  // namespace dialog_snapshot

int main() { return dialog_snapshot::Run(); }
