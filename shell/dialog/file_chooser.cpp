#include "shell/dialog/file_chooser.h"

#include <QComboBox>
#include <QFileDialog>

#include "shell/dialog/dialog_font.h"

namespace shell {

QString CaseInsensitivePattern(std::string_view pattern) {
  QString result;
  for (QChar c : ToQString(pattern)) {
    if (c.isLetter() && c.toLower() != c.toUpper()) {
      result += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
    } else {
      result += c;
    }
  }
  return result;
}

QFileDialog* MakeFileDialog(QWidget* owner, const BrowseFilter& filter) {
  auto* dialog = new QFileDialog(owner);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // A name that does not exist yet may be confirmed: each run checks its
  // own inputs, and a movie series is picked by any name of it.
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setOption(QFileDialog::HideNameFilterDetails, true);
  dialog->setNameFilter(ToQString(filter.description) + QStringLiteral(" (") +
                        CaseInsensitivePattern(filter.pattern) + QLatin1Char(')'));
  // The dialog folds runs of blanks in filter texts; the list shows the
  // description exactly as written (two blanks after "File").
  if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")); types && types->count() == 1) {
    types->setItemText(0, ToQString(filter.description));
  }
  dialog->setDefaultSuffix(ToQString(filter.default_extension));
  dialog->setDirectory(QDir::current());
  return dialog;
}

std::optional<QString> ChooseFileWithDialog(QWidget* owner, const BrowseFilter& filter) {
  QFileDialog* dialog = MakeFileDialog(owner, filter);
  std::optional<QString> chosen;
  if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
    chosen = dialog->selectedFiles().first();
  }
  delete dialog;
  return chosen;
}

QFileDialog* MakeFolderDialog(QWidget* owner, const QString& start_folder) {
  auto* dialog = new QFileDialog(owner);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly, true);
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  const QDir start(start_folder);
  dialog->setDirectory(!start_folder.isEmpty() && start.exists() ? start : QDir::current());
  return dialog;
}

std::optional<QString> ChooseFolderWithDialog(QWidget* owner, const QString& start_folder) {
  QFileDialog* dialog = MakeFolderDialog(owner, start_folder);
  std::optional<QString> chosen;
  if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
    chosen = dialog->selectedFiles().first();
  }
  delete dialog;
  return chosen;
}

}  // namespace shell
