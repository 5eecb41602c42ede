// player_snapshot on Win32 (run under Wine for docs/): a picture of
// reelplay's player window, frame and caption as the system draws them. It
// links the window's own library, so reelplay itself carries no
// picture-taking code:
//   player_snapshot MOVIE FOLDER
// reads MOVIE (a movie folder or any file in it, shown in the field as
// given), moves the slider to the middle kept frame and saves the window as
// FOLDER\reelplay.png, as the Qt tool does.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "reelplay/player_window_win32.h"
#include "shell/dialog/win32/win32_dpi.h"
#include "shell/utf16.h"
#include "tools/dialog_snapshot/snapshot_player_hooks.h"
#include "tools/dialog_snapshot/window_picture_win32.h"

namespace {

using shell::Utf8FromWide;
using shell::WideFromUtf8;

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kArguments = 3;  // the tool's name, MOVIE, FOLDER
// Time for the window to be shown and painted before it is pictured.
constexpr DWORD kSettleMs = 400;
constexpr DWORD kSettleStepMs = 20;
constexpr std::wstring_view kPictureName = L"reelplay.png";

constexpr std::string_view kUsage =
    "usage: player_snapshot MOVIE FOLDER\n"
    "Saves a picture of reelplay's player window, MOVIE read and its middle kept\n"
    "frame shown, as FOLDER\\reelplay.png.\n";

std::vector<std::wstring> WideArguments() {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> arguments(wide, wide + count);
  LocalFree(wide);
  return arguments;
}

void Settle(reelplay::PlayerWindow& window) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < kSettleMs) window.RunOnce(kSettleStepMs);
}

int Run() {
  const std::vector<std::wstring> arguments = WideArguments();
  if (arguments.size() != kArguments || arguments[1].empty() || arguments[2].empty()) {
    std::fprintf(stderr, "%.*s", static_cast<int>(kUsage.size()), kUsage.data());
    return kExitUsage;
  }
  shell::MakeProcessDpiAware();
  bool refused = false;
  reelplay::PlayerWindow window(snapshot::RefusingPlayerHooks(refused));
  window.Show();
  if (!window.Core().LoadMovie(Utf8FromWide(arguments[1])) || refused) return kExitFailure;
  const int middle = static_cast<int>(window.Core().Movie()->KeptFrames() - 1) / 2;
  SendMessageW(window.Part(reelplay::PlayerPart::kSlider), TBM_SETPOS, TRUE, middle);
  SendMessageW(window.Window(), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, middle),
               reinterpret_cast<LPARAM>(window.Part(reelplay::PlayerPart::kSlider)));
  Settle(window);
  RedrawWindow(window.Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  const std::wstring path = arguments[2] + L"\\" + std::wstring(kPictureName);
  const bool saved = dialog_snapshot::SaveWindowPicture(window.Window(), path);
  window.Close();
  if (!saved) {
    std::fprintf(stderr, "player_snapshot: %s: could not save the picture\n", Utf8FromWide(path).c_str());
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace

int main() { return Run(); }
