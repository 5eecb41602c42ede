// The Qt frame's file-open dialog for the browse button.
#pragma once

#include <optional>

#include <QString>

#include "shell/dialog/control_table.h"

class QFileDialog;
class QWidget;

namespace shell {

// A wildcard pattern that matches without regard to letter case:
// "*.bmp" -> "*.[bB][mM][pP]".
QString CaseInsensitivePattern(std::string_view pattern);

// The file-open dialog owned by `owner`: one filter entry shown by its
// description alone, the default extension added to a name typed without
// one, no initial file name.
QFileDialog* MakeFileDialog(QWidget* owner, const BrowseFilter& filter);

// The real chooser: runs the dialog above modally.
std::optional<QString> ChooseFileWithDialog(QWidget* owner, const BrowseFilter& filter);

// The folder chooser owned by `owner`: folders alone, opened at
// start_folder (the current folder when that is no folder).
QFileDialog* MakeFolderDialog(QWidget* owner, const QString& start_folder);

// Runs the folder chooser modally: the chosen folder, or nothing.
std::optional<QString> ChooseFolderWithDialog(QWidget* owner, const QString& start_folder);

}  // namespace shell
