// The main dialog of a program without its window toolkit: the controls of
// the table and what they mean, the action button's run, exit and close
// cancelling a long run, Enter and Escape per keyboard style, the browse
// button, the combo box's selection and the port of a run (message box,
// progress window, pumping at checkpoints). A frame (Qt, Win32) makes the
// windows, reports what the user did and does what the core asks of it
// through DialogFrame.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/dialog/control_table.h"
#include "shell/message_language.h"
#include "shell/port.h"

namespace shell {

// What a run reads from the dialog: the settings as they stand.
class DialogFields {
 public:
  virtual ~DialogFields() = default;
  // The text of an edit field or of a combo box's edit part (UTF-8).
  virtual std::string FieldText(int id) const = 0;
  virtual bool IsChecked(int id) const = 0;
  // Position of a combo box's selected list item, or -1 when none is selected.
  virtual int SelectedItem(int id) const = 0;
};

// The program's half of the action button: reads the settings it needs and runs once.
using RunAction = std::function<RunOutcome(const DialogFields& dialog, Tool& tool)>;

// The dialog's own wording of a text its runs show (a message, or a detail's
// reason), given in the dialog language: e.g. the settings named by the
// dialog's fields where the run's texts name the command line's options.
using Rewording = std::function<std::string(std::string_view text)>;

// One settings field the program fills in, and its new text.
struct FieldFill {
  int id;
  std::string text;
};

// What the program fills in once the file field names a file (browsed to or
// typed): e.g. the range of the series that file is a frame of. Nothing when
// the text names nothing the program knows.
using FillFromFile = std::function<std::vector<FieldFill>(std::string_view file_field)>;

struct DialogProgram {
  const DialogSpec* spec;
  RunAction action;
  Rewording reword = {};  // empty: the texts as the runs give them
  // Empty: the file field changes no other field. The fills are made together
  // and only while the user has typed in none of their fields: a user's
  // typing wins, and the user can still type over a fill.
  FillFromFile fill_from_file = {};
};

// Asks for one file; the chosen path (UTF-8), or nothing when the user cancelled.
using FileChooser = std::function<std::optional<std::string>(const BrowseFilter& filter)>;
// Asks for one folder, starting at start_folder (UTF-8); the chosen folder,
// or nothing when the user cancelled.
using FolderChooser = std::function<std::optional<std::string>(std::string_view start_folder)>;

// What a test (or the screenshot mode) puts in the place of the user and the clock.
struct PortHooks {
  // Shows the run's message; empty: the frame's message box, which waits for OK.
  std::function<void(std::string_view caption, std::string_view text, MessageIcon icon)> show_message;
  // Milliseconds of wall-clock time; empty: the steady clock.
  std::function<int64_t()> now_ms;
  // Runs at every pump, before the pending events are handled.
  std::function<void()> on_pump;
};

struct FrontEndHooks {
  PortHooks port;
  FileChooser choose_file;  // empty: the frame's file-open dialog
  FolderChooser choose_folder;  // empty: the frame's folder chooser
};

enum class DialogResult { kOpen, kAccepted, kRejected };

// The toolkit's half: the windows of one main dialog and its progress window.
class DialogFrame {
 public:
  virtual ~DialogFrame() = default;
  virtual std::string ControlText(int id) const = 0;
  virtual void SetControlText(int id, std::string_view text) = 0;
  virtual bool IsChecked(int id) const = 0;
  // Greys a control and keeps input from it, or makes it available again.
  virtual void SetControlEnabled(int id, bool enabled) = 0;
  // Hides the dialog and ends its modal loop (once the handler under way returns).
  virtual void EndDialog(DialogResult result) = 0;
  // The file-open dialog: the filter's one entry, its default extension.
  virtual std::optional<std::string> ChooseFile(const BrowseFilter& filter) = 0;
  // The folder chooser, opened at start_folder (the current folder when that
  // is no folder).
  virtual std::optional<std::string> ChooseFolder(std::string_view start_folder) = 0;
  // A message box owned by the dialog: OK alone; returns once it is closed.
  virtual void ShowMessageBox(std::string_view caption, std::string_view text, MessageIcon icon) = 0;
  // The modeless progress window of kProgressControls, owned by the dialog.
  // Its caption is the program's name.
  virtual void OpenProgressWindow() = 0;
  // The text line and the bar beside it (percent 0 to 100).
  virtual void SetProgress(std::string_view text, double percent) = 0;
  // Hides the progress window at once; it may be deleted later.
  virtual void RemoveProgressWindow() = 0;
  // Handles the clicks, keys and paints waiting for the dialog and the progress window.
  virtual void PumpPendingEvents() = 0;
};

// The port of the dialog's runs: messages through the frame's message box,
// the progress window, pumping at checkpoints; hooks stand in for tests.
class DialogPort : public Port {
 public:
  DialogPort(std::string_view program_name, PortHooks hooks, DialogFrame& frame, Rewording reword = {});

  // The progress values that closing the progress window sets.
  void Bind(ProgressState& progress) { progress_ = &progress; }

  void ShowMessage(std::string_view text, MessageIcon icon) override;
  // The box shows the detail on a second line: the file and the reason. A
  // test's show_message hook gets the program's own text alone (reworded
  // where the program rewords, but not translated).
  void ShowMessage(std::string_view text, MessageIcon icon, const MessageDetail& detail) override;
  void OpenProgressWindow() override;
  void RefreshProgressWindow(std::string_view text, double percent) override;
  void CloseProgressWindow() override;
  void PumpPendingMessages() override;
  bool StopRequested() override;
  int64_t NowMilliseconds() override;

  // The user closed the progress window (its button, close box or Escape):
  // the run is asked to stop and the window goes.
  void ProgressWindowCancelled();
  bool ProgressWindowOpen() const { return window_open_; }

 private:
  std::string Reworded(std::string_view text) const;

  std::string program_name_;
  PortHooks hooks_;
  DialogFrame& frame_;
  Rewording reword_;
  ProgressState* progress_ = nullptr;
  bool window_open_ = false;
};

class DialogCore : public DialogFields {
 public:
  DialogCore(const DialogProgram& program, FrontEndHooks hooks, DialogFrame& frame);
  // A run still under way is asked to stop.
  ~DialogCore() override;
  DialogCore(const DialogCore&) = delete;
  DialogCore& operator=(const DialogCore&) = delete;

  const DialogSpec& Spec() const { return *program_.spec; }
  Tool& RunTool() { return tool_; }
  const Tool& RunTool() const { return tool_; }
  DialogPort& Port() { return port_; }
  // The outcome of the last run started by the action button, and how many started.
  RunOutcome LastOutcome() const { return last_outcome_; }
  int RunsStarted() const { return runs_started_; }
  bool RunBusy() const { return tool_.progress.job_busy != 0; }

  std::string FieldText(int id) const override;
  bool IsChecked(int id) const override;
  int SelectedItem(int id) const override;

  // What the user did, as the frame reports it.
  void ButtonClicked(int id);
  // Enter or Escape pressed (without modifiers) while `focused` (an id, or
  // kNoId) has the focus.
  void EnterPressed(int focused);
  void EscapePressed();
  // The close box, Alt+F4, a stop request from outside.
  void CloseRequested();
  // A combo box's list item was picked (-1: none).
  void ComboItemPicked(int id, int index);
  // The edit part of a combo box was typed into: the list item the text
  // equals (as the dialog shows it) is now the selected one, and no item
  // otherwise. Returns it.
  int ComboTextEdited(int id, std::string_view text);
  // An edit field's text changed, typed or set: the controls it overrides
  // follow it, the fields the program fills from the file field follow that,
  // and a change the dialog did not make itself counts as the user's.
  void FieldTextChanged(int id);
  // Whether the user has typed (or pasted) into the field since the dialog opened.
  bool TypedByUser(int id) const { return typed_by_user_.contains(id); }
  // Greys the controls whose field holds text and makes the others
  // available; the frame calls it once its controls are made.
  void RefreshAvailability();

 private:
  void Browse();
  void BrowseFolder();
  void Act();
  void Exit();
  void End(DialogResult result);
  void CancelRun();
  void FillFromFileField();

  DialogProgram program_;
  FrontEndHooks hooks_;
  DialogFrame& frame_;
  DialogPort port_;
  Tool tool_;
  std::map<int, int> combo_selection_;
  RunOutcome last_outcome_ = RunOutcome::kIgnored;
  int runs_started_ = 0;
  std::set<int> typed_by_user_;
  bool filling_ = false;  // the dialog itself is setting fields
};

// Where a frame's controls stand, in pixels.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
  bool Contains(const PixelRect& other) const {
    return other.x >= x && other.y >= y && other.Right() <= Right() && other.Bottom() <= Bottom();
  }
  bool Intersects(const PixelRect& other) const {
    return x < other.Right() && other.x < Right() && y < other.Bottom() && other.y < Bottom();
  }
  bool operator==(const PixelRect&) const = default;
};

// A control's rectangle of the table in pixels.
PixelRect ControlPixels(const ControlSpec& control, DialogBaseUnits base);

// The frames lay a window out in pixels for 96 dots per inch; at another
// display scale every length is multiplied by dpi / 96, rounded to the
// nearest pixel (halves away from zero).
inline constexpr int kLayoutDpi = 96;
int ScaledForDpi(int pixels, int dpi);
// A rectangle of the 96-dpi layout at another scale: its edges are scaled,
// so controls that touched or stood apart at 96 dpi still do, and one inside
// another (or inside the window) stays inside.
PixelRect ScaledForDpi(const PixelRect& rect, int dpi);

// Whether Tab stops at a control of this kind (radio buttons are reached
// with the arrow keys inside their group).
bool IsTabStop(ControlKind kind);

// Whether the control at `position` starts a new group of the arrow keys:
// the first control, a radio button after anything but a radio button, a
// group box, and the first control after a radio button.
bool StartsGroup(const DialogSpec& spec, size_t position);

// Pixels kept free between a widened text and whatever stands right of it.
inline constexpr int kFitGapPixels = 2;
// Room kept inside a group box's right edge, in dialog units.
inline constexpr int kGroupBoxInsideUnits = 2;

// Labels and radio buttons whose text needs more room than the table gives
// are widened, up to the next control on their right or the edge of their
// group box, so no text is cut off. `needed` holds each control's text width
// in pixels (0: not a text); returns the rectangles to use.
std::vector<PixelRect> FitTexts(const DialogSpec& spec, const std::vector<PixelRect>& rects,
                                const std::vector<int>& needed, int dialog_width, DialogBaseUnits base);

// Labels, radio buttons and check boxes shorter than a line of their text
// are made as tall as the line, their tops kept (at another scale the font
// may grow by a pixel more than the layout). `line_height` is the font's, in
// pixels; returns the rectangles to use.
std::vector<PixelRect> FitTextHeights(const DialogSpec& spec, const std::vector<PixelRect>& rects, int line_height);

// The field a static labels: the nearest edit field or combo box on its
// right whose rows it shares; nothing for a label above its field.
std::optional<size_t> FieldBesideLabel(const std::vector<ControlKind>& kinds, const std::vector<PixelRect>& rects,
                                       size_t label);

// Labels are moved up or down until their text is level with the text of the
// field beside them. `text_centre` holds, for every control, the height of
// the distance from its own top edge down to the middle of its text line, in
// pixels, as the frame draws it; returns the rectangles to use.
std::vector<PixelRect> LevelLabels(const DialogSpec& spec, const std::vector<PixelRect>& rects,
                                   const std::vector<int>& text_centre);

// The bar's position for a share done, in kProgressBarSteps, kept within its range.
int ProgressBarPosition(double percent);

}  // namespace shell
