// The Qt frame's message box of a run: owned by the dialog, the program's
// name as caption, OK alone, no icon or the warning icon, and at least as
// wide as its caption needs, so a window manager never cuts the name short.
#pragma once

#include <QMessageBox>
#include <QString>

#include "shell/dialog/control_table.h"
#include "shell/port.h"

namespace shell {

// How a box lays out its text: as it is, wrapped where it is too wide; or in
// two columns, for a run's result whose lines pair a name with a value
// (DialogSpec::result_in_columns).
enum class MessageLayout { kText, kColumns };

// The layout of a dialog's box for a message with this icon: the columns for
// the result (no icon) where the dialog asks for them.
MessageLayout MessageLayoutFor(const DialogSpec& spec, MessageIcon icon);

// A message box ready to be shown with exec().
void PrepareProgramMessageBox(QMessageBox& box, const QString& caption, const QString& text, MessageIcon icon,
                              MessageLayout layout = MessageLayout::kText);

// The two columns as a table of rich text: a line with a run of two or more
// blanks after its first character has what stands before the run in the
// first column and the rest in the second (wrapped within it); any other
// line, an empty one included, spans both.
QString ColumnsAsTable(const QString& text);

// The smallest width in pixels that shows `caption` whole beside a title
// bar's icon and buttons, in the box's font.
int MessageBoxWidthForCaption(const QMessageBox& box, const QString& caption);

}  // namespace shell
