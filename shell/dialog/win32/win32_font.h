// The Win32 frame's dialog font and its measures.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "shell/dialog/control_table.h"

namespace shell {

inline constexpr int kMainDialogPoints = 9;
inline constexpr int kProgressWindowPoints = 8;

// The Japanese UI faces looked for, in order; without any of them the
// default GUI font's face is used.
inline constexpr const wchar_t* kJapaneseFaces[] = {L"MS UI Gothic", L"Meiryo", L"Yu Gothic"};

// Whether a font family of that name is installed.
bool FontFaceInstalled(const wchar_t* face);

// The first of kJapaneseFaces that is installed, else the default GUI font's face.
std::wstring DialogFaceName();

// The dialog face at the given size in points, for a display of `dpi` dots per inch.
HFONT CreateDialogFont(int points, int dpi);

// The base units of a font: the rounded mean width of "A…Za…z" and the character height.
DialogBaseUnits BaseUnitsOf(HFONT font);

// Width and height in pixels of one line of text in that font.
SIZE TextExtent(HFONT font, std::wstring_view text);

}  // namespace shell
