// The programs' icons for the Win32 frame, drawn in code at the large and
// the small size.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "shell/dialog/control_table.h"

namespace shell {

inline constexpr int kLargeIconSize = 32;
inline constexpr int kSmallIconSize = 16;

// The picture as 0xAARRGGBB pixels, row by row from the top.
std::vector<uint32_t> DrawProgramIcon(IconKind kind, int size);

HICON CreateProgramIcon(IconKind kind, int size);

}  // namespace shell
