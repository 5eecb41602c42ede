// The browse button's file-open dialog. The program uses the real dialog;
// tests put a function of their own in its place.
#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "shell/dialog/control_table.h"

class QFileDialog;
class QWidget;

namespace shell {

// Asks for one file; the chosen path, or nothing when the user cancelled.
using FileChooser = std::function<std::optional<QString>(QWidget* owner, const BrowseFilter& filter)>;

// A wildcard pattern that matches without regard to letter case:
// "*.bmp" -> "*.[bB][mM][pP]".
QString CaseInsensitivePattern(std::string_view pattern);

// The file-open dialog owned by `owner`: one filter entry shown by its
// description alone, the default extension added to a name typed without
// one, no initial file name.
QFileDialog* MakeFileDialog(QWidget* owner, const BrowseFilter& filter);

// The real chooser: runs the dialog above modally.
std::optional<QString> ChooseFileWithDialog(QWidget* owner, const BrowseFilter& filter);

}  // namespace shell
