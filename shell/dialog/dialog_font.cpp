/*
 * Chooses the dialogs' font by what is installed and measures it, so that rectangles given in
 * dialog units can be turned into pixels that follow that font's size.
 */
#include "shell/dialog/dialog_font.h"

#include <array>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

namespace shell {

namespace {

// The font the dialogs were drawn for, then Japanese UI fonts of free systems.
constexpr std::array<const char*, 7> kFontFamilies = {
    "MS UI Gothic", "IPAPGothic", "IPAGothic", "Noto Sans CJK JP",
    "Source Han Sans JP", "VL PGothic", "TakaoPGothic",
};

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

QFont DialogFont(int points) {
  const QStringList installed = QFontDatabase::families();
  for (const char* family : kFontFamilies) {
    // Names are compared without regard to case; the first match wins, so the array's order is the
    // preference.
    if (installed.contains(QString::fromLatin1(family), Qt::CaseInsensitive)) {
      QFont font(QString::fromLatin1(family), points);
      font.setStyleHint(QFont::SansSerif);
      return font;
    }
  }
  QFont font = QGuiApplication::font();
  font.setPointSize(points);
  return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  QFontMetrics metrics(font);
  // All 52 letters are measured as one line and the width is then averaged: 312 pixels give 6, 338
  // give 7.
  return {AverageCharacterWidth(metrics.horizontalAdvance(ToQString(kLetters))), metrics.height()};
}

QRect ToPixels(const ControlSpec& control, DialogBaseUnits base) {
  return QRect(HorizontalPixels(control.x, base), VerticalPixels(control.y, base),
               HorizontalPixels(control.width, base), VerticalPixels(control.height, base));
}

}  // namespace shell
