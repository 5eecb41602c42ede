// What a window's client area shows on the display, read back from its
// device context as 0xRRGGBB pixels, top row first: how the tests see the
// player's screen.
#pragma once

#include <windows.h>

#include <cstdint>

#include "reelplay/player_driver.h"

namespace reelplay {

inline PaintedScreen ReadPaintedClient(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  PaintedScreen painted{client.right, client.bottom, {}};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = painted.width;
  info.bmiHeader.biHeight = -painted.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC source = GetDC(window);
  HDC memory = CreateCompatibleDC(source);
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, painted.width, painted.height, source, 0, 0, SRCCOPY);
  GdiFlush();
  if (bits != nullptr) {
    const auto* pixels = static_cast<const uint32_t*>(bits);
    painted.pixels.assign(pixels, pixels + static_cast<size_t>(painted.width) * static_cast<size_t>(painted.height));
    for (uint32_t& pixel : painted.pixels) pixel &= 0xffffffu;
  }
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, source);
  return painted;
}

}  // namespace reelplay
