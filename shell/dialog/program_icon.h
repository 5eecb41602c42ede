// The programs' icons, drawn in code at the large and the small size.
#pragma once

#include <QIcon>
#include <QPixmap>

#include "shell/dialog/control_table.h"

namespace shell {

inline constexpr int kLargeIconSize = 32;
inline constexpr int kSmallIconSize = 16;

QPixmap DrawProgramIcon(IconKind kind, int size);

// The large and the small picture together.
QIcon MakeProgramIcon(IconKind kind);

}  // namespace shell
