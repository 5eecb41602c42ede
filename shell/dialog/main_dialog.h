// The main dialog of a program, built from its control table: the file
// field, the browse, action and exit buttons, the settings controls, the
// keyboard handling, and the handlers that cancel a long run under way.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QDialog>

#include "shell/dialog/control_table.h"
#include "shell/dialog/file_chooser.h"
#include "shell/dialog/qt_port.h"
#include "shell/port.h"

class QButtonGroup;
class QComboBox;
class QKeyEvent;
class QLineEdit;

namespace shell {

class MainDialog;

// The program's half of the action button: reads the settings it needs from
// the dialog and runs once.
using RunAction = std::function<RunOutcome(const MainDialog& dialog, Tool& tool)>;

struct DialogProgram {
  const DialogSpec* spec;
  RunAction action;
};

// What a test (or the screenshot script) puts in the place of the user.
struct FrontEndHooks {
  PortHooks port;
  FileChooser choose_file;  // empty: the real file-open dialog
};

class MainDialog : public QDialog {
  Q_OBJECT

 public:
  explicit MainDialog(const DialogProgram& program, FrontEndHooks hooks = {});
  ~MainDialog() override;

  // The text of an edit field or of a combo box's edit part, as it stands (UTF-8).
  std::string FieldText(int id) const;
  bool IsChecked(int id) const;
  // Position of a combo box's selected list item, or -1 when none is selected.
  int SelectedItem(int id) const;

  QWidget* Control(int id) const;
  // Every control in template order, statics and group boxes included.
  const std::vector<QWidget*>& ControlsInOrder() const { return controls_; }
  const DialogSpec& Spec() const { return *program_.spec; }
  Tool& RunTool() { return tool_; }
  QtPort& Port() { return port_; }

  // The outcome of the last run started by the action button, and how many started.
  RunOutcome LastOutcome() const { return last_outcome_; }
  int RunsStarted() const { return runs_started_; }

  // Closing the dialog (close box, Alt+F4, Escape) also cancels a run under way.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void FitTexts();
  void Browse();
  void Act();
  void Exit();
  void CancelRun();
  bool MoveWithinRadioGroup(QWidget* radio, int key);

  DialogProgram program_;
  FrontEndHooks hooks_;
  QtPort port_;
  Tool tool_;
  DialogBaseUnits base_{};
  std::vector<QWidget*> controls_;
  std::map<int, QWidget*> by_id_;
  std::vector<QButtonGroup*> radio_groups_;
  std::map<int, int> combo_selection_;
  RunOutcome last_outcome_ = RunOutcome::kIgnored;
  int runs_started_ = 0;
};

}  // namespace shell
