// dialog_snapshot on the Qt frame: the real dialog of a program, pictured
// fresh and, given field texts, during a run (its progress window at the
// first refresh and the dialog behind it, then "キャンセル" unless the run is
// let finish) and with the run's message box. Each picture shows a window's contents; the window
// manager's frame and caption are not part of it.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "shell/dialog/dialog_font.h"
#include "shell/dialog/main_dialog.h"
#include "shell/dialog/message_box.h"
#include "tools/dialog_snapshot/snapshot_plan.h"

namespace dialog_snapshot {

namespace {

// Time for a window to be shown and painted before it is pictured.
constexpr int kSettleMs = 400;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Saves the picture; false (with a line on stderr) when it cannot be written.
bool Save(QWidget& widget, const SnapshotPlan& plan, std::string_view suffix) {
  const std::string path = PicturePath(plan, suffix);
  if (widget.grab().save(QString::fromStdString(path))) return true;
  std::fprintf(stderr, "dialog_snapshot: %s: could not save the picture\n", path.c_str());
  return false;
}

struct Pictures {
  SnapshotPlan plan;
  shell::MainDialog* dialog = nullptr;
  bool progress_taken = false;
  bool all_saved = true;
};

// The progress pictures at the first refresh with text, then "キャンセル";
// the message box as the frame shows it, pictured once painted and closed.
shell::FrontEndHooks PictureHooks(std::shared_ptr<Pictures> pictures) {
  shell::FrontEndHooks hooks;
  hooks.port.on_pump = [pictures] {
    if (pictures->progress_taken || pictures->dialog == nullptr) return;
    shell::ProgressWindow* window = pictures->dialog->CurrentProgressWindow();
    if (window == nullptr || window->Text().isEmpty()) return;
    pictures->progress_taken = true;
    pictures->all_saved &= Save(*window, pictures->plan, "_progress");
    pictures->all_saved &= Save(*pictures->dialog, pictures->plan, "_running");
    if (!pictures->plan.finish) window->CancelButton()->click();
  };
  hooks.port.show_message = [pictures](std::string_view caption, std::string_view text, shell::MessageIcon icon) {
    QMessageBox box(pictures->dialog);
    shell::PrepareProgramMessageBox(box, shell::ToQString(caption), shell::ToQString(text), icon,
                                    shell::MessageLayoutFor(pictures->dialog->Spec(), icon));
    QTimer::singleShot(kSettleMs, &box, [&box, pictures] {
      pictures->all_saved &= Save(box, pictures->plan, "_message");
      box.accept();
    });
    box.exec();
  };
  return hooks;
}

int Run(int argc, char** argv) {
  const PlanOrError parsed = PlanFromArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.plan) {
    std::fprintf(stderr, "dialog_snapshot: %s\n%.*s", parsed.error.c_str(), static_cast<int>(kUsage.size()),
                 kUsage.data());
    return kExitUsage;
  }
  QApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);
  auto pictures = std::make_shared<Pictures>();
  pictures->plan = *parsed.plan;
  const shell::DialogProgram program = *DialogProgramNamed(pictures->plan.program);
  shell::MainDialog dialog(program, PictureHooks(pictures));
  pictures->dialog = &dialog;
  QTimer::singleShot(kSettleMs, &dialog, [pictures, &dialog] {
    pictures->all_saved &= Save(dialog, pictures->plan, "");
    if (!pictures->plan.fields.empty()) {
      for (const auto& [id, text] : pictures->plan.fields) {
        if (auto* edit = qobject_cast<QLineEdit*>(dialog.Control(id))) edit->setText(QString::fromStdString(text));
      }
      if (auto* action = qobject_cast<QPushButton*>(dialog.Control(shell::kActionButtonId))) action->click();
    }
    dialog.reject();
  });
  dialog.exec();
  return pictures->all_saved ? 0 : kExitFailure;
}

}  // namespace

}  // namespace dialog_snapshot

int main(int argc, char** argv) { return dialog_snapshot::Run(argc, argv); }
