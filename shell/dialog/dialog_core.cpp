/*
 * Holds the behaviour of a main dialog apart from the window system: DialogCore receives the
 * user's events and acts on the controls through DialogFrame, while DialogPort carries a run's
 * messages and progress to the same frame. The action runs inside Act and pumps events as it goes,
 * so clicks can arrive before it returns; the busy checks and the shared cancel flag exist for
 * that. Cancelling only raises the flag, and the run has to notice it and return. The free
 * functions at the end work out control rectangles in pixels, without touching a window.
 */
#include "shell/dialog/dialog_core.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "shell/message_language.h"
#include "shell/stop_signals.h"

namespace shell {

namespace {

// The char8_t string marks the bytes as UTF-8. A path built from plain char would be read in the
// system's own encoding on Windows, and Japanese names could be damaged.
std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The kinds whose label FitTexts may widen and FitTextHeights may heighten; push buttons and group
// boxes keep their size.
bool IsText(ControlKind kind) {
  return kind == ControlKind::kStatic || kind == ControlKind::kRadio || kind == ControlKind::kCheckBox;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// A path the user chose, as the fields show it: absolute, normalised, with
// the system's separators; nothing when it cannot be made absolute.
std::optional<std::filesystem::path> ShownPath(const std::string& chosen) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(PathFromUtf8(chosen), error);
  if (error) return std::nullopt;
  // Normalising is done on the text alone, without reading the disk: "a/../b" becomes "b", and
  // symbolic links are not resolved.
  path = path.lexically_normal();
  path.make_preferred();
  return path;
}

}  // namespace

DialogPort::DialogPort(std::string_view program_name, PortHooks hooks, DialogFrame& frame, Rewording reword)
    : program_name_(program_name), hooks_(std::move(hooks)), frame_(frame), reword_(std::move(reword)) {}

std::string DialogPort::Reworded(std::string_view text) const { return reword_ ? reword_(text) : std::string(text); }

void DialogPort::ShowMessage(std::string_view text, MessageIcon icon) { ShowMessage(text, icon, MessageDetail{}); }

void DialogPort::ShowMessage(std::string_view text, MessageIcon icon, const MessageDetail& detail) {
  // A hook replaces the message box entirely and gets the text before translation and without the
  // detail. The frame's box gets the text translated first, then reworded, then joined with the
  // file and reason.
  if (hooks_.show_message) {
    hooks_.show_message(program_name_, Reworded(text), icon);
    return;
  }
  MessageDetail shown = detail;
  if (!shown.reason.empty()) shown.reason = Reworded(shown.reason);
  frame_.ShowMessageBox(program_name_, TextWithDetail(Reworded(DialogText(text)), shown), icon);
}

void DialogPort::OpenProgressWindow() {
  // Without a bound progress record there is no flag for a cancel to set, so no window opens. This
  // lets CloseProgressWindow use progress_ unchecked.
  if (progress_ == nullptr) return;
  if (window_open_) frame_.RemoveProgressWindow();
  frame_.OpenProgressWindow();
  window_open_ = true;
}

void DialogPort::RefreshProgressWindow(std::string_view text, double percent) {
  if (window_open_) frame_.SetProgress(DialogText(text), percent);
}

// However the window goes, the run is asked to stop: after a finished run
// nobody reads the request any more.
void DialogPort::CloseProgressWindow() {
  if (!window_open_) return;
  // Cleared before the frame is called, so a second close arriving during the removal returns at
  // once.
  window_open_ = false;
  progress_->cancel_requested = 1;
  frame_.RemoveProgressWindow();
}

void DialogPort::ProgressWindowCancelled() { CloseProgressWindow(); }

void DialogPort::PumpPendingMessages() {
  if (hooks_.on_pump) hooks_.on_pump();
  frame_.PumpPendingEvents();
}

bool DialogPort::StopRequested() { return StopSignalSeen() != 0; }

int64_t DialogPort::NowMilliseconds() {
  if (hooks_.now_ms) return hooks_.now_ms();
  return Port::NowMilliseconds();
}

DialogCore::DialogCore(const DialogProgram& program, FrontEndHooks hooks, DialogFrame& frame)
    : program_(program),
      hooks_(std::move(hooks)),
      frame_(frame),
      port_(program.spec->caption, hooks_.port, frame, program.reword),
      tool_(program.spec->caption, program.spec->work_capacity, port_) {
  // The tool is built with the port, and the port needs the tool's progress record, so this second
  // half of the link is made here, before any run can start.
  port_.Bind(tool_.progress);
  for (const ControlSpec& control : Spec().controls) {
    if (control.kind == ControlKind::kComboBox) combo_selection_[control.id] = control.selected_item;
  }
}

DialogCore::~DialogCore() {
  // Only the flag is raised here; unlike CancelRun, this makes no call to the frame.
  if (Spec().long_runs && RunBusy()) tool_.progress.cancel_requested = 1;
}

std::string DialogCore::FieldText(int id) const { return frame_.ControlText(id); }

bool DialogCore::IsChecked(int id) const { return frame_.IsChecked(id); }

int DialogCore::SelectedItem(int id) const {
  auto found = combo_selection_.find(id);
  return found == combo_selection_.end() ? -1 : found->second;
}

void DialogCore::ButtonClicked(int id) {
  if (id == kBrowseButtonId) Browse();
  // A dialog without a folder button has kNoId in that field, so without the first test a click
  // reported with kNoId would open the folder chooser.
  if (id != kNoId && id == Spec().folder_browse.button) BrowseFolder();
  if (id == kActionButtonId) Act();
  if (id == kExitButtonId) Exit();
}

// The standard keyboard: Enter presses the focused push button and anywhere
// else gives the OK command, which ends the dialog; Escape ends it like the
// close box.
void DialogCore::EnterPressed(int focused) {
  if (Spec().keyboard != KeyboardStyle::kStandard) return;
  for (const ControlSpec& control : Spec().controls) {
    if (control.id == focused && focused != kNoId && control.kind == ControlKind::kPushButton) {
      ButtonClicked(focused);
      return;
    }
  }
  End(DialogResult::kAccepted);
}

void DialogCore::EscapePressed() {
  if (Spec().keyboard != KeyboardStyle::kStandard) return;
  CloseRequested();
}

void DialogCore::CloseRequested() { End(DialogResult::kRejected); }

void DialogCore::ComboItemPicked(int id, int index) { combo_selection_[id] = index; }

// Typed text counts as picking an item only when it equals the item as shown in the dialog
// language. Anything else stores -1, so SelectedItem no longer reports the earlier choice.
int DialogCore::ComboTextEdited(int id, std::string_view text) {
  int index = -1;
  for (const ControlSpec& control : Spec().controls) {
    if (control.id != id) continue;
    for (size_t item = 0; item < control.items.size(); ++item) {
      if (DialogText(control.items[item]) == text) index = static_cast<int>(item);
    }
  }
  combo_selection_[id] = index;
  return index;
}

void DialogCore::FieldTextChanged(int id) {
  // Text set by FillFromFileField must not count as typed, or the next file chosen could not
  // replace it.
  if (!filling_) typed_by_user_.insert(id);
  for (const ControlSpec& control : Spec().controls) {
    if (control.disabled_by_field == id) {
      // One call brings every dependent control up to date, so the search stops at the first
      // match.
      RefreshAvailability();
      break;
    }
  }
  if (id == kFileFieldId && program_.fill_from_file) FillFromFileField();
}

void DialogCore::FillFromFileField() {
  const std::vector<FieldFill> fills = program_.fill_from_file(FieldText(kFileFieldId));
  // Filling is all or nothing: if two fields are proposed and the user has typed in one, neither
  // is changed. That avoids mixing the user's value with one derived from another file.
  for (const FieldFill& fill : fills) {
    if (TypedByUser(fill.id)) return;
  }
  filling_ = true;
  for (const FieldFill& fill : fills) frame_.SetControlText(fill.id, fill.text);
  filling_ = false;
}

void DialogCore::RefreshAvailability() {
  for (const ControlSpec& control : Spec().controls) {
    // Controls with kNoId are skipped because the frame could not tell them apart by identifier.
    if (control.disabled_by_field == kNoId || control.id == kNoId) continue;
    frame_.SetControlEnabled(control.id, IsBlank(FieldText(control.disabled_by_field)));
  }
}

// The file-open dialog's filter in the dialog language.
void DialogCore::Browse() {
  const std::string description = DialogText(Spec().filter.description);
  BrowseFilter filter = Spec().filter;
  // The filter holds only a view, so the translated string must stay alive until the chooser
  // returns.
  filter.description = description;
  const std::optional<std::string> chosen = hooks_.choose_file ? hooks_.choose_file(filter) : frame_.ChooseFile(filter);
  if (!chosen || chosen->empty()) return;
  const std::optional<std::filesystem::path> file = ShownPath(*chosen);
  if (!file) return;
  frame_.SetControlText(kFileFieldId, Utf8FromPath(*file));
  // Bare output names of the runs land in the chosen file's folder.
  std::error_code error;
  // A failed change is ignored through the error code instead of throwing; the field keeps the
  // chosen path either way.
  std::filesystem::current_path(file->parent_path(), error);
}

// The folder chooser starts at the field's folder (the current one when
// the field is empty); the current folder stays as it is.
void DialogCore::BrowseFolder() {
  const int field = Spec().folder_browse.field;
  std::string start = FieldText(field);
  if (IsBlank(start)) start.clear();
  if (start.empty()) {
    std::error_code error;
    start = Utf8FromPath(std::filesystem::current_path(error));
  }
  const std::optional<std::string> chosen = hooks_.choose_folder ? hooks_.choose_folder(start) : frame_.ChooseFolder(start);
  if (!chosen || chosen->empty()) return;
  const std::optional<std::filesystem::path> folder = ShownPath(*chosen);
  if (folder) frame_.SetControlText(field, Utf8FromPath(*folder));
}

void DialogCore::Act() {
  // A long run pumps events, so the button can be clicked again while the action below is still on
  // the stack. Without this test a second run would start inside the first.
  if (Spec().long_runs && RunBusy()) return;
  ++runs_started_;
  last_outcome_ = program_.action(*this, tool_);
}

void DialogCore::Exit() {
  // During a long run this button only cancels and the dialog stays open; pressed when no run is
  // busy, it ends the dialog.
  if (Spec().long_runs && RunBusy()) {
    CancelRun();
    return;
  }
  End(DialogResult::kAccepted);
}

// Ending the dialog also cancels a run under way; the modal loop ends once
// the run has returned to it.
void DialogCore::End(DialogResult result) {
  if (Spec().long_runs && RunBusy()) CancelRun();
  frame_.EndDialog(result);
}

void DialogCore::CancelRun() {
  // Set here as well because CloseProgressWindow returns early when no window is open, and the run
  // must still be told to stop.
  tool_.progress.cancel_requested = 1;
  port_.CloseProgressWindow();
}

PixelRect ControlPixels(const ControlSpec& control, DialogBaseUnits base) {
  return {HorizontalPixels(control.x, base), VerticalPixels(control.y, base), HorizontalPixels(control.width, base),
          VerticalPixels(control.height, base)};
}

// Rounds to the nearest pixel, halves away from zero. Integer division cuts toward zero, so a
// negative product is negated first to mirror the positive result. The product is taken in long
// long so that it cannot overflow int.
int ScaledForDpi(int pixels, int dpi) {
  const long long product = static_cast<long long>(pixels) * dpi;
  const long long half = kLayoutDpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / kLayoutDpi : -((-product + half) / kLayoutDpi));
}

// The edges are scaled and the size is their difference. Scaling the width on its own could round
// differently and open a gap or overlap between rectangles that share an edge.
PixelRect ScaledForDpi(const PixelRect& rect, int dpi) {
  const int x = ScaledForDpi(rect.x, dpi);
  const int y = ScaledForDpi(rect.y, dpi);
  return {x, y, ScaledForDpi(rect.Right(), dpi) - x, ScaledForDpi(rect.Bottom(), dpi) - y};
}

bool IsTabStop(ControlKind kind) {
  return kind == ControlKind::kEdit || kind == ControlKind::kPushButton || kind == ControlKind::kComboBox ||
         kind == ControlKind::kCheckBox;
}

// A group starts at the first control, at a group box, and wherever radio buttons begin or end.
// For static, radio, radio, edit the answers are true, true, false, true.
bool StartsGroup(const DialogSpec& spec, size_t position) {
  const ControlKind kind = spec.controls[position].kind;
  if (position == 0 || kind == ControlKind::kGroupBox) return true;
  const bool previous_radio = position > 0 && spec.controls[position - 1].kind == ControlKind::kRadio;
  return (kind == ControlKind::kRadio) != previous_radio;
}

// Widens labels that need more room, never moving or narrowing one. `rects` and `needed` must have
// an entry for each control, in template order. Only the positions of neighbours limit a label,
// and those do not change here, so the order of the loop does not affect the result.
std::vector<PixelRect> FitTexts(const DialogSpec& spec, const std::vector<PixelRect>& rects,
                                const std::vector<int>& needed, int dialog_width, DialogBaseUnits base) {
  std::vector<PixelRect> fitted = rects;
  for (size_t i = 0; i < fitted.size(); ++i) {
    if (!IsText(spec.controls[i].kind) || needed[i] <= fitted[i].width) continue;
    PixelRect& rect = fitted[i];
    int limit = dialog_width - kFitGapPixels;
    for (size_t j = 0; j < fitted.size(); ++j) {
      if (j == i) continue;
      const PixelRect& other = fitted[j];
      // A box around the text limits it by its inner right edge. A group box that does not contain
      // it is treated below like any other neighbour.
      if (spec.controls[j].kind == ControlKind::kGroupBox && other.Contains(rect)) {
        limit = std::min(limit, other.Right() - 1 - HorizontalPixels(kGroupBoxInsideUnits, base));
        continue;
      }
      // Touching by one pixel row does not count: with rect.Bottom() at 12, a control starting at
      // 11 is not a neighbour.
      const bool same_rows = other.y < rect.Bottom() - 1 && other.Bottom() - 1 > rect.y;
      if (same_rows && other.x > rect.x) limit = std::min(limit, other.x - kFitGapPixels);
    }
    // A label at x 10, 40 wide and needing 90, with a field at x 80, gets at most 70 less the gap.
    // The outer max keeps its old width if the limit is tighter still.
    rect.width = std::max(rect.width, std::min(needed[i], limit - rect.x));
  }
  return fitted;
}

std::vector<PixelRect> FitTextHeights(const DialogSpec& spec, const std::vector<PixelRect>& rects, int line_height) {
  std::vector<PixelRect> fitted = rects;
  for (size_t i = 0; i < fitted.size(); ++i) {
    if (IsText(spec.controls[i].kind)) fitted[i].height = std::max(fitted[i].height, line_height);
  }
  return fitted;
}

// Finds the nearest edit field or combo box that shares a pixel row with the label and does not
// start left of it. Of fields at x 60 and 120 the first wins; on equal x the earlier in the list
// stays.
std::optional<size_t> FieldBesideLabel(const std::vector<ControlKind>& kinds, const std::vector<PixelRect>& rects,
                                       size_t label) {
  if (kinds[label] != ControlKind::kStatic) return std::nullopt;
  const PixelRect& text = rects[label];
  std::optional<size_t> nearest;
  for (size_t i = 0; i < rects.size(); ++i) {
    if (kinds[i] != ControlKind::kEdit && kinds[i] != ControlKind::kComboBox) continue;
    const PixelRect& field = rects[i];
    const bool same_rows = field.y < text.Bottom() && text.y < field.Bottom();
    if (!same_rows || field.x < text.x) continue;
    if (!nearest || field.x < rects[*nearest].x) nearest = i;
  }
  return nearest;
}

std::vector<PixelRect> LevelLabels(const DialogSpec& spec, const std::vector<PixelRect>& rects,
                                   const std::vector<int>& text_centre) {
  std::vector<ControlKind> kinds;
  for (const ControlSpec& control : spec.controls) kinds.push_back(control.kind);
  std::vector<PixelRect> levelled = rects;
  for (size_t i = 0; i < rects.size(); ++i) {
    const std::optional<size_t> field = FieldBesideLabel(kinds, rects, i);
    if (!field) continue;
    // Puts both text centres on one line. With the field at y 40 and centres of 11 and 8, the
    // label moves to 43, since 43 + 8 = 40 + 11. Only statics move, so the field positions read
    // here stay valid.
    levelled[i].y = rects[*field].y + text_centre[*field] - text_centre[i];
  }
  return levelled;
}

// Both ends are settled before the cast, because converting NaN or an out-of-range value to int is
// undefined. In between the fraction is cut: 12.345 percent gives 1234 steps.
int ProgressBarPosition(double percent) {
  if (!(percent > 0.0)) return 0;  // NaN included
  if (percent >= 100.0) return kProgressBarSteps;
  return static_cast<int>(percent * kProgressBarSteps / 100.0);
}

}  // namespace shell
