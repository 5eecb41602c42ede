/*
 * Pictures a dialog as PNG files while driving it through one run, as two environment variables
 * direct. The plan read from them goes to a task, which pictures the dialog, fills fields, clicks
 * the action button and asks for the close, and to hooks, which picture the progress window and
 * message boxes that come up meanwhile. The task, hooks and timer work on the dialog's thread and
 * depend on messages being pumped while they wait.
 */
#include "shell/dialog/win32/win32_snapshot.h"

#include <objidl.h>
#include <gdiplus.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "shell/dialog/win32/win32_main_dialog.h"
#include "shell/utf16.h"

namespace shell {

namespace {

// Time for a window to be shown and painted before it is pictured.
constexpr DWORD kSettleMs = 400;
constexpr DWORD kSettleStepMs = 20;
// The encoder of PNG files in GDI+.
constexpr CLSID kPngEncoder = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

std::wstring PicturePath(const SnapshotPlan& plan, const char* suffix) {
  return plan.folder + L"\\" + WideFromUtf8(plan.name) + WideFromUtf8(suffix) + L".png";
}

// A failed save is only reported on stderr; the sequence goes on.
void Save(HWND window, const SnapshotPlan& plan, const char* suffix) {
  const std::wstring path = PicturePath(plan, suffix);
  if (!SaveWindowPicture(window, path)) std::fprintf(stderr, "could not save %s\n", Utf8FromWide(path).c_str());
}

// Lets the windows paint for a while.
void Settle(Win32MainDialog& dialog) {
  const DWORD start = GetTickCount();
  // The unsigned difference stays right even when the tick count wraps to 0 during the wait.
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
// Set only while show_message is inside MessageBoxW, as it points to a local there; the timer
// callback has no argument to carry it.
MessagePicture* g_message_picture = nullptr;

void CALLBACK TakeMessagePicture(HWND, UINT, UINT_PTR, DWORD) {
  if (g_message_picture == nullptr) return;
  BoxSearch search{g_message_picture->owner, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), NoteOwnedBox, reinterpret_cast<LPARAM>(&search));
  // The timer is still running here, so the search is repeated at its next tick.
  if (search.found == nullptr) return;
  KillTimer(nullptr, g_message_picture->timer);
  // Paints the box before the call returns, since the picture is copied from what the window
  // shows.
  RedrawWindow(search.found, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME | RDW_INVALIDATE);
  Save(search.found, g_message_picture->plan, "_message");
  PostMessageW(search.found, WM_COMMAND, IDOK, 0);
}

}  // namespace

// Splits at semicolons, then at the first equals sign: "12=a=b;x=1;13=" gives (12, "a=b") and (13,
// ""). Parts without an id, an equals sign or a wholly numeric id are skipped; repeated ids are
// kept in order.
std::vector<std::pair<int, std::string>> ParseSnapshotFields(std::string_view text) {
  std::vector<std::pair<int, std::string>> fields;
  while (!text.empty()) {
    const size_t end = text.find(';');
    const std::string_view part = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const size_t equals = part.find('=');
    if (equals == 0 || equals == std::string_view::npos) continue;
    const std::string id(part.substr(0, equals));
    char* id_end = nullptr;
    const long value = std::strtol(id.c_str(), &id_end, 10);
    if (*id_end != '\0') continue;
    fields.emplace_back(static_cast<int>(value), std::string(part.substr(equals + 1)));
  }
  return fields;
}

SnapshotPlan SnapshotPlanFromEnvironment(std::string_view program_name) {
  SnapshotPlan plan;
  const wchar_t* folder = _wgetenv(L"CHAIN_DIALOG_SNAPSHOT");
  // An unset or empty folder turns snapshots off and leaves the rest of the plan at its defaults.
  plan.enabled = folder != nullptr && folder[0] != L'\0';
  if (!plan.enabled) return plan;
  plan.folder = folder;
  plan.name = std::string(program_name);
  const wchar_t* fields = _wgetenv(L"CHAIN_DIALOG_SNAPSHOT_FIELDS");
  if (fields != nullptr) plan.fields = ParseSnapshotFields(Utf8FromWide(fields));
  return plan;
}

bool SaveWindowPicture(HWND window, const std::wstring& path) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // The window DC covers the title bar and frame too, matching the size from GetWindowRect.
  HDC source = GetWindowDC(window);
  HDC memory = CreateCompatibleDC(source);
  HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
  // The bitmap must be out of the DC before GDI+ reads it.
  SelectObject(memory, previous);
  DeleteDC(memory);
  ReleaseDC(window, source);

  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  bool saved = false;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok) {
    {
      // The inner scope destroys the picture before GdiplusShutdown, which GDI+ requires of its
      // objects.
      Gdiplus::Bitmap picture(bitmap, nullptr);
      saved = picture.Save(path.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok;
    }
    Gdiplus::GdiplusShutdown(token);
  }
  DeleteObject(bitmap);
  return saved;
}

// The hooks keep a copy of the plan but a reference to the caller's pointer, so they can be made
// before the dialog exists; that pointer must outlive them.
FrontEndHooks SnapshotHooks(const SnapshotPlan& plan, Win32MainDialog*& dialog) {
  FrontEndHooks hooks;
  // Copying a std::function copies its captures; the shared flag keeps all copies to one progress
  // picture.
  auto progress_taken = std::make_shared<bool>(false);
  hooks.port.on_pump = [plan, &dialog, progress_taken] {
    if (*progress_taken || dialog == nullptr) return;
    HWND window = dialog->ProgressWindow();
    // Waits for a later pump until the progress window exists and its text line is filled.
    if (window == nullptr || GetWindowTextLengthW(dialog->ProgressTextLine()) == 0) return;
    *progress_taken = true;
    Settle(*dialog);
    Save(window, plan, "_progress");
    Save(dialog->Window(), plan, "_running");
    SendMessageW(dialog->ProgressCancelButton(), BM_CLICK, 0, 0);
  };
  hooks.port.show_message = [plan, &dialog](std::string_view caption, std::string_view text, MessageIcon icon) {
    MessagePicture picture{plan, dialog->Window(), 0};
    g_message_picture = &picture;
    // With no window given, the system chooses the timer's id, which is needed to stop it. The
    // message loop inside MessageBoxW delivers the ticks.
    picture.timer = SetTimer(nullptr, 0, kSettleMs, TakeMessagePicture);
    MessageBoxW(dialog->Window(), WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(),
                MB_OK | (icon == MessageIcon::kWarning ? MB_ICONWARNING : 0));
    // Covers a box closed before the timer found it.
    KillTimer(nullptr, picture.timer);
    g_message_picture = nullptr;
  };
  return hooks;
}

// Runs from the message loop, so the dialog, held by reference, must still exist then. Without
// fields it takes one picture and asks for the close.
void StartSnapshots(const SnapshotPlan& plan, Win32MainDialog& dialog) {
  dialog.PostTask([plan, &dialog] {
    Settle(dialog);
    Save(dialog.Window(), plan, "");
    if (!plan.fields.empty()) {
      for (const auto& [id, text] : plan.fields) SetWindowTextW(dialog.Control(id), WideFromUtf8(text).c_str());
      // Sent rather than posted, so the close is requested only after the click has been handled.
      SendMessageW(dialog.Control(kActionButtonId), BM_CLICK, 0, 0);
    }
    dialog.Core().CloseRequested();
  });
}

}  // namespace shell
