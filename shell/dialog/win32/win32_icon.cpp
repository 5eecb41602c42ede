/*
 * Turns the pixels from DrawIconPixels into Win32 icons and gives them to a window. A 32-bit
 * colour bitmap with alpha and an empty mask are joined into one icon. The caller keeps the
 * handles and destroys the last pair.
 */
#include "shell/dialog/win32/win32_icon.h"

#include <algorithm>
#include <utility>

#include "shell/dialog/dialog_core.h"

namespace shell {

HICON CreateProgramIcon(IconKind kind, int size) {
  const std::vector<uint32_t> pixels = DrawIconPixels(kind, size);
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = size;
  header.bV5Height = -size;  // top row first
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00ff0000;
  header.bV5GreenMask = 0x0000ff00;
  header.bV5BlueMask = 0x000000ff;
  header.bV5AlphaMask = 0xff000000;
  void* bits = nullptr;
  HDC dc = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, dc);
  if (colour == nullptr) return nullptr;
  // The bitmap has room for size * size pixels, so DrawIconPixels must not return more; rows of
  // 32-bit pixels need no padding.
  std::copy(pixels.begin(), pixels.end(), static_cast<uint32_t*>(bits));
  // The alpha channel decides what shows; the mask (rows of whole 16-bit words) stays clear.
  const std::vector<uint8_t> clear(static_cast<size_t>((size + 15) / 16) * 2 * size, 0);
  // At size 20 a mask row takes (20 + 15) / 16 = 2 words, or 4 bytes, and the mask 80 bytes.
  HBITMAP mask = CreateBitmap(size, size, 1, 1, clear.data());
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colour;
  info.hbmMask = mask;
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so they go whether or not it succeeded.
  DeleteObject(colour);
  DeleteObject(mask);
  return icon;
}

void SetWindowIcons(HWND window, IconKind kind, int dpi, HICON& large, HICON& small) {
  HICON old_large = std::exchange(large, CreateProgramIcon(kind, ScaledForDpi(kLargeIconSize, dpi)));
  HICON old_small = std::exchange(small, CreateProgramIcon(kind, ScaledForDpi(kSmallIconSize, dpi)));
  SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
  SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  // Destroyed only after the window has the new icons, so it does not hold a dead handle.
  if (old_large != nullptr) DestroyIcon(old_large);
  if (old_small != nullptr) DestroyIcon(old_small);
}

}  // namespace shell
