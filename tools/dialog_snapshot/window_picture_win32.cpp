/*
 * Copies a window's pixels with GDI into a bitmap of the window's size, then has GDI+ encode that
 * bitmap as PNG, starting GDI+ and shutting it down within the one call.
 */
#include "tools/dialog_snapshot/window_picture_win32.h"

#include <objidl.h>
#include <gdiplus.h>

namespace dialog_snapshot {

namespace {

// The encoder of PNG files in GDI+.
constexpr CLSID kPngEncoder = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

}  // namespace

// Saves what the window shows, frame and caption included, as a PNG file.
bool SaveWindowPicture(HWND window, const std::wstring& path) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  HDC source = GetWindowDC(window);
  HDC memory = CreateCompatibleDC(source);
  HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
  // The bitmap must be out of the device context before GDI+ reads it and before DeleteObject can
  // free it.
  SelectObject(memory, previous);
  DeleteDC(memory);
  ReleaseDC(window, source);

  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  bool saved = false;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok) {
    {
      // The inner block destroys this object before GdiplusShutdown, which must not run while a
      // GDI+ object is alive.
      Gdiplus::Bitmap picture(bitmap, nullptr);
      saved = picture.Save(path.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok;
    }
    Gdiplus::GdiplusShutdown(token);
  }
  DeleteObject(bitmap);
  return saved;
}

}  // namespace dialog_snapshot
