// The programs' icons as pixels, drawn in code at any size: the Win32
// frame's window icons and the icon files the Windows build puts in each
// program (tools/program_icon) are made from the same drawing.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/dialog/control_table.h"

namespace shell {

// The picture as 0xAARRGGBB pixels, row by row from the top; the alpha is
// 0 (transparent) or 0xff.
std::vector<uint32_t> DrawIconPixels(IconKind kind, int size);

}  // namespace shell
