// The main dialog of a program as plain data: its caption, size, controls in
// template order (which is also the tab order), browse filter and keyboard
// style. Positions and sizes are in dialog units; the frame turns them into
// pixels with the base units of the dialog font.
#pragma once

#include <span>
#include <string_view>

namespace shell {

// Identifiers shared by the four main dialogs.
inline constexpr int kNoId = -1;  // statics and group boxes
inline constexpr int kFileFieldId = 1000;
inline constexpr int kBrowseButtonId = 1001;
inline constexpr int kActionButtonId = 1002;
inline constexpr int kExitButtonId = 1003;

enum class ControlKind { kStatic, kEdit, kPushButton, kGroupBox, kRadio, kComboBox, kCheckBox };

// One control. `text` is the label of a static, button, group box, radio
// button or check box and the initial text of an edit field. A radio button
// belongs to the group opened by the nearest group box in front of it.
struct ControlSpec {
  int id;
  ControlKind kind;
  std::string_view text;
  int x, y, width, height;
  bool checked = false;                         // radio buttons and check boxes
  // Combo box list, in order; like every other dialog text, an item is shown
  // in the dialog language.
  std::span<const std::string_view> items = {};
  int selected_item = -1;                        // combo box: position selected at start
  // The one sentence shown when the pointer rests on the control ("" for
  // none), in the programs' own Japanese; its English form is in the
  // catalogue (po/en.po) like every other dialog text.
  std::string_view tooltip = {};
  // An edit field that, while it holds text (blanks aside), overrides this
  // control: the control is then greyed and takes no input, so the dialog
  // never shows two settings that contradict each other.
  int disabled_by_field = kNoId;
};

// The browse button's file-open dialog: one filter entry and the extension
// added to a name typed without one.
struct BrowseFilter {
  std::string_view description;  // "BMP File  （ *.bmp ）"
  std::string_view pattern;      // "*.bmp", matched without regard to letter case
  std::string_view default_extension;
};

enum class KeyboardStyle {
  kStandard,           // Enter presses the focused button or ends the dialog; Escape ends it
  kIgnoreEnterEscape,  // Enter and Escape do nothing
};

enum class IconKind { kPicture, kFilmReel, kSoundWave, kScissors, kPlayer };

// A second browse button, for a folder: it opens the frame's folder chooser
// (starting at the field's folder) and puts the chosen folder in the field.
struct FolderBrowse {
  int button = kNoId;
  int field = kNoId;
};

struct DialogSpec {
  std::string_view caption;  // also the program's name
  int width, height;         // client area
  std::span<const ControlSpec> controls;
  BrowseFilter filter;
  KeyboardStyle keyboard;
  IconKind icon;
  bool long_runs;  // runs pump messages through a progress window and can be cancelled
  int work_capacity;
  FolderBrowse folder_browse = {};
  // The message box of a run's result (no warning icon) shows its text in a
  // fixed-pitch font, lines unwrapped, so a summary's columns line up (Qt
  // frame; the Win32 frame shows the system's message box as it is).
  bool result_in_columns = false;
};

// The progress window of a long run, captioned with the program's name: the
// text line, the bar beside it that shows the same share, and the cancel button.
inline constexpr std::string_view kProgressCancelText = "キャンセル";
inline constexpr int kProgressCancelId = 1001;
inline constexpr int kProgressWidth = 186;
inline constexpr int kProgressHeight = 60;
inline constexpr ControlSpec kProgressControls[] = {
    {kNoId, ControlKind::kStatic, "", 7, 7, 150, 12},
    {kProgressCancelId, ControlKind::kPushButton, kProgressCancelText, 129, 33, 50, 20},
};
inline constexpr ControlSpec kProgressBar = {kNoId, ControlKind::kStatic, "", 7, 20, 172, 9};
// The bar counts in hundredths of a percent.
inline constexpr int kProgressBarSteps = 10000;

// Dialog base units of a font: the average width of the 52 Latin letters and
// the character height, in pixels.
struct DialogBaseUnits {
  int average_width;
  int height;
};

// The average character width as the usual rule takes it: the advance of
// "A…Za…z" divided by 52, rounded.
constexpr int AverageCharacterWidth(int advance_of_52_letters) {
  return (advance_of_52_letters + 26) / 52;
}

// Dialog units to pixels: a horizontal unit is a quarter of the average
// character width, a vertical unit an eighth of the character height, rounded
// to the nearest pixel.
constexpr int HorizontalPixels(int units, DialogBaseUnits base) {
  return (units * base.average_width + 2) / 4;
}
constexpr int VerticalPixels(int units, DialogBaseUnits base) {
  return (units * base.height + 4) / 8;
}

}  // namespace shell
