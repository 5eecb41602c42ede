// Enter and Escape in every program's main dialog, on the frame under test
// (Qt offscreen, or Win32 under Wine). With the standard keyboard Enter
// presses the focused push button and elsewhere ends the dialog (OK), and
// Escape ends it (Cancel); picbake's, reelpack's and reelmake's dialogs
// ignore both keys.
#include <gtest/gtest.h>

#include "bankcut/bankcut_controls.h"
#include "picbake/picbake_controls.h"
#include "reelmake/reelmake_controls.h"
#include "reelpack/reelpack_controls.h"
#include "shell/dialog/dialog_test_support.h"
#include "tonecast/tonecast_controls.h"

namespace shell {
namespace {

RunOutcome NoRun(const DialogFields&, Tool&) { return RunOutcome::kIgnored; }

struct KeyCase {
  const char* name;
  const DialogSpec* spec;
  int focus;
  Key key;
  DialogResult ending;
  int runs = 0;
  size_t browses = 0;
};

// The items of every combo box of the dialog, in template order.
std::vector<std::vector<std::string>> ComboItemsOf(const DialogDriver& dialog) {
  std::vector<std::vector<std::string>> items;
  for (const ControlView& control : dialog.Controls()) {
    if (control.kind == ControlKind::kComboBox) items.push_back(dialog.ComboItems(control.id));
  }
  return items;
}

class DialogKeys : public testing::TestWithParam<KeyCase> {};

// The key ends the dialog or leaves it open, starts a run or opens the
// file chooser only as the case says, shows no message and leaves the
// combo boxes' lists as they were.
TEST_P(DialogKeys, Follow) {
  const KeyCase& c = GetParam();
  FakeUser user;
  auto dialog = user.Open({c.spec, NoRun});
  ASSERT_TRUE(dialog->Show());
  const std::vector<std::vector<std::string>> combo_items = ComboItemsOf(*dialog);
  dialog->Focus(c.focus);
  ASSERT_EQ(dialog->FocusedId(), c.focus);
  dialog->Press(c.key);
  EXPECT_EQ(dialog->Ending(), c.ending);
  EXPECT_EQ(dialog->IsShown(), c.ending == DialogResult::kOpen);
  EXPECT_EQ(dialog->Core().RunsStarted(), c.runs);
  EXPECT_EQ(user.filters_seen.size(), c.browses);
  EXPECT_EQ(user.messages.size(), 0u);
  EXPECT_EQ(ComboItemsOf(*dialog), combo_items);
}

constexpr DialogResult kOpen = DialogResult::kOpen;
constexpr DialogResult kAccepted = DialogResult::kAccepted;
constexpr DialogResult kRejected = DialogResult::kRejected;

INSTANTIATE_TEST_SUITE_P(
    Programs, DialogKeys,
    testing::Values(
        KeyCase{"picbake_Enter_in_the_file_field", &picbake::kDialog, kFileFieldId, Key::kEnter, kOpen},
        KeyCase{"picbake_keypad_Enter_in_a_number_field", &picbake::kDialog, picbake::kEndField, Key::kKeypadEnter, kOpen},
        KeyCase{"picbake_Enter_on_convert", &picbake::kDialog, kActionButtonId, Key::kEnter, kOpen},
        KeyCase{"picbake_Enter_on_exit", &picbake::kDialog, kExitButtonId, Key::kEnter, kOpen},
        KeyCase{"picbake_Enter_on_browse", &picbake::kDialog, kBrowseButtonId, Key::kEnter, kOpen},
        KeyCase{"picbake_Escape_in_the_file_field", &picbake::kDialog, kFileFieldId, Key::kEscape, kOpen},
        KeyCase{"picbake_Escape_on_a_radio_button", &picbake::kDialog, picbake::kColourModeA, Key::kEscape, kOpen},
        KeyCase{"reelpack_Enter_in_the_file_field", &reelpack::kDialog, kFileFieldId, Key::kEnter, kOpen},
        KeyCase{"reelpack_Enter_in_the_combo_box", &reelpack::kDialog, reelpack::kOptimisationBox, Key::kEnter, kOpen},
        KeyCase{"reelpack_Enter_on_convert", &reelpack::kDialog, kActionButtonId, Key::kEnter, kOpen},
        KeyCase{"reelpack_Enter_on_exit", &reelpack::kDialog, kExitButtonId, Key::kEnter, kOpen},
        KeyCase{"reelpack_Escape_in_the_height_field", &reelpack::kDialog, reelpack::kHeightField, Key::kEscape, kOpen},
        KeyCase{"reelpack_Escape_on_exit", &reelpack::kDialog, kExitButtonId, Key::kEscape, kOpen},
        KeyCase{"tonecast_Enter_in_the_file_field", &tonecast::kDialog, kFileFieldId, Key::kEnter, kAccepted},
        KeyCase{"tonecast_keypad_Enter_in_the_file_field", &tonecast::kDialog, kFileFieldId, Key::kKeypadEnter,
                kAccepted},
        KeyCase{"tonecast_Escape_in_the_file_field", &tonecast::kDialog, kFileFieldId, Key::kEscape, kRejected},
        KeyCase{"tonecast_Enter_on_convert", &tonecast::kDialog, kActionButtonId, Key::kEnter, kOpen, 1},
        KeyCase{"tonecast_Enter_on_browse", &tonecast::kDialog, kBrowseButtonId, Key::kEnter, kOpen, 0, 1},
        KeyCase{"tonecast_Enter_on_exit", &tonecast::kDialog, kExitButtonId, Key::kEnter, kAccepted},
        KeyCase{"tonecast_Escape_on_convert", &tonecast::kDialog, kActionButtonId, Key::kEscape, kRejected},
        KeyCase{"bankcut_Enter_in_the_file_field", &bankcut::kDialog, kFileFieldId, Key::kEnter, kAccepted},
        KeyCase{"bankcut_Escape_in_the_file_field", &bankcut::kDialog, kFileFieldId, Key::kEscape, kRejected},
        KeyCase{"bankcut_Enter_on_split", &bankcut::kDialog, kActionButtonId, Key::kEnter, kOpen, 1},
        KeyCase{"reelmake_Enter_in_the_file_field", &reelmake::kDialog, kFileFieldId, Key::kEnter, kOpen},
        KeyCase{"reelmake_Enter_on_make", &reelmake::kDialog, kActionButtonId, Key::kEnter, kOpen},
        KeyCase{"reelmake_Escape_in_the_file_field", &reelmake::kDialog, kFileFieldId, Key::kEscape, kOpen}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace shell
