// The Qt frame of a program's main dialog: the widgets built from the control
// table, the keyboard and the progress window and message boxes of its runs.
// What the controls mean lives in DialogCore; this class makes the widgets,
// reports what the user did and does what the core asks.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <QDialog>
#include <QPointer>

#include "shell/dialog/control_table.h"
#include "shell/dialog/dialog_core.h"
#include "shell/dialog/progress_window.h"

class QButtonGroup;
class QKeyEvent;

namespace shell {

// Fixed-size windows: caption, system menu and close box; no minimize or
// maximize box.
inline constexpr Qt::WindowFlags kFixedSizeWindowFlags = Qt::Dialog | Qt::WindowTitleHint |
                                                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                                         Qt::MSWindowsFixedSizeDialogHint;

class MainDialog : public QDialog, private DialogFrame {
  Q_OBJECT

 public:
  explicit MainDialog(const DialogProgram& program, FrontEndHooks hooks = {});
  ~MainDialog() override;

  DialogCore& Core() { return core_; }
  const DialogCore& Core() const { return core_; }
  const DialogSpec& Spec() const { return core_.Spec(); }

  QWidget* Control(int id) const;
  // Every control in template order, statics and group boxes included.
  const std::vector<QWidget*>& ControlsInOrder() const { return controls_; }
  // The run's current progress window, or null.
  ProgressWindow* CurrentProgressWindow() const { return window_; }
  // How the dialog ended (kOpen while it is shown or was never ended).
  DialogResult Ending() const { return ending_; }

  // Closing the dialog (close box, Alt+F4) also cancels a run under way.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // DialogFrame
  std::string ControlText(int id) const override;
  void SetControlText(int id, std::string_view text) override;
  bool IsChecked(int id) const override;
  void SetControlEnabled(int id, bool enabled) override;
  void EndDialog(DialogResult result) override;
  std::optional<std::string> ChooseFile(const BrowseFilter& filter) override;
  std::optional<std::string> ChooseFolder(std::string_view start_folder) override;
  void ShowMessageBox(std::string_view caption, std::string_view text, MessageIcon icon) override;
  void OpenProgressWindow() override;
  void SetProgress(std::string_view text, double percent) override;
  void RemoveProgressWindow() override;
  void PumpPendingEvents() override;

  void BuildControls();
  void FitControlTexts();
  void LevelLabelsWithFields();
  int IdOfFocus() const;
  bool MoveWithinRadioGroup(QWidget* radio, int key);

  DialogCore core_;
  DialogBaseUnits base_{};
  std::vector<QWidget*> controls_;
  std::map<int, QWidget*> by_id_;
  std::vector<QButtonGroup*> radio_groups_;
  ProgressWindow* window_ = nullptr;
  DialogResult ending_ = DialogResult::kOpen;
};

}  // namespace shell
