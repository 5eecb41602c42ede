// The dialog font and the conversion of dialog-unit rectangles into pixels.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include "shell/dialog/control_table.h"

namespace shell {

inline constexpr int kMainDialogPoints = 9;
inline constexpr int kProgressWindowPoints = 8;

// "MS UI Gothic" at the given size when it is installed, otherwise the first
// Japanese UI font found (IPA P Gothic, IPA Gothic, …), otherwise the
// application font at that size.
QFont DialogFont(int points);

// The base units of a font: average character width and character height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// A control's rectangle in pixels.
QRect ToPixels(const ControlSpec& control, DialogBaseUnits base);

// A view of UTF-8 text as a QString.
inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace shell
