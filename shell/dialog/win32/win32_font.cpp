/*
 * Picks an installed face for the dialogs, creates fonts at a size in points, and measures text
 * with them. Measuring needs a device context with the font selected, which FontContext holds for
 * the length of one call. The caller owns the fonts from CreateDialogFont and must delete them.
 */
#include "shell/dialog/win32/win32_font.h"

namespace shell {

namespace {

constexpr int kPointsPerInch = 72;
constexpr std::wstring_view kLetters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Returning 0 ends the enumeration.
  return 0;  // one is enough
}

// A screen device context with `font` selected, released with the object.
class FontContext {
 public:
  // dc_ must stay declared before previous_: members are set in that order, and SelectObject needs
  // the context.
  explicit FontContext(HFONT font) : dc_(GetDC(nullptr)), previous_(SelectObject(dc_, font)) {}
  ~FontContext() {
    // The old font goes back first, so the caller's font is no longer selected and can be deleted.
    SelectObject(dc_, previous_);
    ReleaseDC(nullptr, dc_);
  }
  FontContext(const FontContext&) = delete;
  FontContext& operator=(const FontContext&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace

bool FontFaceInstalled(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(dc, &wanted, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

std::wstring DialogFaceName() {
  for (const wchar_t* face : kJapaneseFaces) {
    if (FontFaceInstalled(face)) return face;
  }
  LOGFONTW gui{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
  return gui.lfFaceName;
}

HFONT CreateDialogFont(int points, int dpi) {
  LOGFONTW font{};
  // A negative height asks for the character height without internal leading: 9 points at 96 dpi
  // give -(9 * 96 / 72) = -12.
  font.lfHeight = -MulDiv(points, dpi, kPointsPerInch);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = DEFAULT_QUALITY;
  const std::wstring face = DialogFaceName();
  lstrcpynW(font.lfFaceName, face.c_str(), LF_FACESIZE);
  return CreateFontIndirectW(&font);
}

DialogBaseUnits BaseUnitsOf(HFONT font) {
  FontContext context(font);
  SIZE letters{};
  GetTextExtentPoint32W(context.dc(), kLetters.data(), static_cast<int>(kLetters.size()), &letters);
  TEXTMETRICW metrics{};
  GetTextMetricsW(context.dc(), &metrics);
  return {AverageCharacterWidth(letters.cx), metrics.tmHeight};
}

SIZE TextExtent(HFONT font, std::wstring_view text) {
  FontContext context(font);
  SIZE size{};
  GetTextExtentPoint32W(context.dc(), text.data(), static_cast<int>(text.size()), &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(context.dc(), &metrics);
  // The height comes from the font, not the string, so texts in one font agree in height.
  size.cy = metrics.tmHeight;
  return size;
}

}  // namespace shell
