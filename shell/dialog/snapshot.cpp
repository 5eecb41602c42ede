/*
 * Pictures a dialog run that drives itself from timers and front-end hooks. A plan read from the
 * environment is copied into the callbacks. StartSnapshots pictures the fresh dialog, fills its
 * fields and clicks the action button; the hooks picture the progress window and the message
 * boxes. The hooks keep a reference to the caller's dialog pointer, so that variable must outlive
 * them.
 */
#include "shell/dialog/snapshot.h"

#include <cstdio>
#include <memory>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "shell/dialog/dialog_font.h"

namespace shell {

namespace {

// Time for a window to be shown and painted before it is pictured.
constexpr int kSettleMs = 400;

void Save(QWidget& widget, const SnapshotPlan& plan, const QString& suffix) {
  const QString path = plan.folder + QLatin1Char('/') + plan.name + suffix + QStringLiteral(".png");
  if (!widget.grab().save(path)) std::fprintf(stderr, "could not save %s\n", qPrintable(path));
}

}  // namespace

std::vector<std::pair<int, QString>> ParseSnapshotFields(const QString& text) {
  std::vector<std::pair<int, QString>> fields;
  for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const qsizetype equals = part.indexOf(QLatin1Char('='));
    // Drops a part with no '=' (index -1) or no id before it (index 0). Only the first '=' splits,
    // so "1000=a=b" gives the text "a=b", and "1005=" gives an empty text.
    if (equals <= 0) continue;
    bool ok = false;
    const int id = part.left(equals).toInt(&ok);
    if (ok) fields.emplace_back(id, part.mid(equals + 1));
  }
  return fields;
}

SnapshotPlan SnapshotPlanFromEnvironment(std::string_view program_name) {
  SnapshotPlan plan;
  plan.folder = qEnvironmentVariable("CHAIN_DIALOG_SNAPSHOT");
  plan.enabled = !plan.folder.isEmpty();
  plan.name = ToQString(program_name);
  plan.fields = ParseSnapshotFields(qEnvironmentVariable("CHAIN_DIALOG_SNAPSHOT_FIELDS"));
  return plan;
}

FrontEndHooks SnapshotHooks(const SnapshotPlan& plan, MainDialog*& dialog) {
  FrontEndHooks hooks;
  // Shared by copies of the hook, so the progress pictures are taken once however often it is
  // called.
  auto progress_taken = std::make_shared<bool>(false);
  hooks.port.on_pump = [plan, &dialog, progress_taken] {
    if (*progress_taken || dialog == nullptr) return;
    ProgressWindow* window = dialog->CurrentProgressWindow();
    // Leaves the flag unset, so a later pump tries again once there is text to picture.
    if (window == nullptr || window->Text().isEmpty()) return;
    *progress_taken = true;
    Save(*window, plan, QStringLiteral("_progress"));
    Save(*dialog, plan, QStringLiteral("_running"));
    window->CancelButton()->click();
  };
  hooks.port.show_message = [plan, &dialog](std::string_view caption, std::string_view text, MessageIcon icon) {
    QMessageBox box(icon == MessageIcon::kWarning ? QMessageBox::Warning : QMessageBox::NoIcon, ToQString(caption),
                    ToQString(text), QMessageBox::Ok, dialog);
    // Started before exec, which blocks until the box closes; with the box as context, the timer
    // cannot fire after the box is gone.
    QTimer::singleShot(kSettleMs, &box, [&box, plan] {
      Save(box, plan, QStringLiteral("_message"));
      box.accept();
    });
    box.exec();
  };
  return hooks;
}

void StartSnapshots(const SnapshotPlan& plan, MainDialog& dialog) {
  QTimer::singleShot(kSettleMs, &dialog, [plan, &dialog] {
    Save(dialog, plan, QString());
    if (!plan.fields.empty()) {
      for (const auto& [id, text] : plan.fields) {
        // A control that is not a line edit is passed over.
        if (auto* edit = qobject_cast<QLineEdit*>(dialog.Control(id))) edit->setText(text);
      }
      if (auto* action = qobject_cast<QPushButton*>(dialog.Control(kActionButtonId))) action->click();
    }
    dialog.reject();
  });
}

}  // namespace shell
