// What only the Win32 player window has: the move to a monitor of another
// scale. Moved to 144 dpi, the window lays itself out again at 1.5 times its
// size where the system suggested, in a font made for the scale, its labels
// whole and everything inside it, the screen painted at that size with each
// pixel a whole block; moved back to 96 dpi, it is as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "reelplay/painted_client_win32.h"
#include "reelplay/player_window_win32.h"
#include "reelplay/test_movie.h"
#include "shell/dialog/win32/win32_font.h"
#include "shell/dialog/win32/win32_window_place.h"
#include "shell/dialog/win32/win32_window_text.h"
#include "shell/test_folder.h"
#include "shell/utf16.h"

namespace reelplay {
namespace {

using shell::PixelRect;

// The window moved to (left, top) of a monitor of `dpi` dots per inch, with
// the rectangle the system suggests: its own size scaled as a whole.
void SendDpiChange(HWND window, int from_dpi, int dpi, POINT top_left) {
  RECT now{};
  GetWindowRect(window, &now);
  RECT suggested{top_left.x, top_left.y, top_left.x + MulDiv(now.right - now.left, dpi, from_dpi),
                 top_left.y + MulDiv(now.bottom - now.top, dpi, from_dpi)};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

PixelRect ClientOf(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return {0, 0, client.right, client.bottom};
}

int FontHeight(HFONT font) {
  LOGFONTW made{};
  GetObjectW(font, sizeof made, &made);
  return made.lfHeight;
}

struct Painted {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

// What the screen part shows on the display, read from its device context.
Painted ScreenOf(PlayerWindow& window) {
  HWND screen = window.Part(PlayerPart::kScreen);
  RedrawWindow(screen, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  window.RunOnce(0);
  PaintedScreen read = ReadPaintedClient(screen);
  return Painted{read.width, read.height, std::move(read.pixels)};
}

// The first pixel of `scaled` (each picture pixel a 3 × 3 block) that is not
// the colour of its picture pixel in `doubled` (2 × 2 blocks), or "".
std::string BlockDifference(const Painted& doubled, const Painted& scaled) {
  if (scaled.width != 3 * kScreenWidth || scaled.height != 3 * kScreenHeight) {
    return "painted " + std::to_string(scaled.width) + " x " + std::to_string(scaled.height);
  }
  for (int y = 0; y < scaled.height; ++y) {
    for (int x = 0; x < scaled.width; ++x) {
      if (scaled.At(x, y) != doubled.At(2 * (x / 3), 2 * (y / 3))) {
        return "pixel " + std::to_string(x) + ", " + std::to_string(y);
      }
    }
  }
  return {};
}

bool IsInformationLabel(PlayerPart part) {
  return part == PlayerPart::kSourceFrame || part == PlayerPart::kWait || part == PlayerPart::kKept ||
         part == PlayerPart::kTime;
}

TEST(PlayerWindowWin32Dpi, FollowsAMoveToAnotherScaleAndBack) {
  shell::TestFolder folder;
  testing::SeriesPlan plan;
  plan.frames = 6;
  plan.noisy = {};
  testing::WriteSeries(folder, plan);
  ASSERT_EQ(testing::BuildMovie(folder, plan), "");
  PlayerWindow window;
  window.Show();
  ASSERT_TRUE(window.Core().LoadMovie(folder.path().string()));
  window.RunOnce(0);
  ASSERT_EQ(window.Dpi(), 96);  // the test display's scale
  std::vector<PixelRect> at_96;
  for (int i = 0; i < kPlayerParts; ++i) at_96.push_back(shell::RectInParent(window.Part(static_cast<PlayerPart>(i))));
  const PixelRect client_96 = ClientOf(window.Window());
  const Painted screen_96 = ScreenOf(window);
  RECT place_96{};
  GetWindowRect(window.Window(), &place_96);

  // At the display's top left, so the whole of the larger window stays on it.
  SendDpiChange(window.Window(), 96, 144, {0, 0});
  window.RunOnce(0);
  EXPECT_EQ(window.Dpi(), 144);
  RECT place{};
  GetWindowRect(window.Window(), &place);
  EXPECT_EQ(place.left, 0);
  EXPECT_EQ(place.top, 0);
  EXPECT_EQ(FontHeight(window.Font()), -MulDiv(shell::kMainDialogPoints, 144, 72));
  const PixelRect client = ClientOf(window.Window());
  EXPECT_EQ(client, (PixelRect{0, 0, shell::ScaledForDpi(client_96.width, 144), shell::ScaledForDpi(client_96.height, 144)}));
  for (int i = 0; i < kPlayerParts; ++i) {
    SCOPED_TRACE(i);
    const auto part = static_cast<PlayerPart>(i);
    HWND control = window.Part(part);
    const PixelRect now = shell::RectInParent(control);
    EXPECT_TRUE(client.Contains(now));
    const bool shows_text = part != PlayerPart::kScreen && part != PlayerPart::kSlider;
    if (shows_text) {
      EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), window.Font());
    }
    if (!IsInformationLabel(part)) {
      EXPECT_EQ(now, shell::ScaledForDpi(at_96[static_cast<size_t>(i)], 144));
    }
    const std::wstring text = shell::WindowText(control);
    if (part != PlayerPart::kField && !text.empty()) {
      EXPECT_LE(shell::TextExtent(window.Font(), text).cx, now.width) << shell::Utf8FromWide(text);
    }
  }
  EXPECT_EQ(BlockDifference(screen_96, ScreenOf(window)), "");

  SendDpiChange(window.Window(), 144, 96, {place_96.left, place_96.top});
  window.RunOnce(0);
  EXPECT_EQ(window.Dpi(), 96);
  EXPECT_EQ(ClientOf(window.Window()), client_96);
  for (int i = 0; i < kPlayerParts; ++i) {
    EXPECT_EQ(shell::RectInParent(window.Part(static_cast<PlayerPart>(i))), at_96[static_cast<size_t>(i)]) << i;
  }
  EXPECT_EQ(ScreenOf(window).pixels, screen_96.pixels);
  window.Close();
}

}  // namespace
}  // namespace reelplay
