// The Qt frame's message box of a run: owned by the dialog, the program's
// name as caption, OK alone, no icon or the warning icon, and at least as
// wide as its caption needs, so a window manager never cuts the name short.
#pragma once

#include <QMessageBox>
#include <QString>

#include "shell/port.h"

namespace shell {

// A message box ready to be shown with exec().
void PrepareProgramMessageBox(QMessageBox& box, const QString& caption, const QString& text, MessageIcon icon);

// The smallest width in pixels that shows `caption` whole beside a title
// bar's icon and buttons, in the box's font.
int MessageBoxWidthForCaption(const QMessageBox& box, const QString& caption);

}  // namespace shell
