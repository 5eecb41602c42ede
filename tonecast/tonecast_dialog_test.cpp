// The tonecast dialog on the frame under test: its table, keyboard, browse
// button and runs.
#include <gtest/gtest.h>

#include "samplegen/samplegen.h"
#include "shell/dialog/dialog_test_support.h"
#include "shell/test_folder.h"
#include "tonecast/tonecast_dialog.h"

namespace tonecast {
namespace {

using shell::DialogResult;
using shell::FakeUser;
using shell::Key;
using shell::MessageIcon;

constexpr int kSampleRate = 15700;

TEST(TonecastDialogTest, FreshDialogShowsTheTable) {
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  EXPECT_EQ(dialog->Caption(), "tonecast");
  EXPECT_TRUE(dialog->HasIcon());
  EXPECT_EQ(dialog->Core().FieldText(shell::kFileFieldId), "");
  EXPECT_EQ(shell::ControlTexts(*dialog), "参照|変換|終了|WAVファイル");
  const std::optional<shell::ControlView> field = shell::FindControl(dialog->Controls(), shell::kFileFieldId);
  ASSERT_TRUE(field);
  EXPECT_EQ(field->kind, shell::ControlKind::kEdit);
}

TEST(TonecastDialogTest, TabWalksTheTable) { shell::CheckTabWalk(DialogProgram(), {1000, 1001, 1002, 1003, 1000}); }

TEST(TonecastDialogTest, TextsFitAndNothingOverlaps) { shell::CheckLayoutIsClean(DialogProgram()); }

TEST(TonecastDialogTest, TooltipsExplainTheFileAndBrowse) { shell::CheckTooltipsExplain(DialogProgram(), {1000, 1001}); }

// Enter presses the focused push button and elsewhere ends the dialog
// (OK); Escape ends it (Cancel).
struct KeyCase {
  const char* name;
  int focus;
  Key key;
  DialogResult ending;
  int runs;
  size_t browses;
};

class TonecastEnterEscape : public testing::TestWithParam<KeyCase> {};

TEST_P(TonecastEnterEscape, Follow) {
  const KeyCase& c = GetParam();
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  ASSERT_TRUE(dialog->Show());
  dialog->Focus(c.focus);
  ASSERT_EQ(dialog->FocusedId(), c.focus);
  dialog->Press(c.key);
  EXPECT_EQ(dialog->Ending(), c.ending);
  EXPECT_EQ(dialog->IsShown(), c.ending == DialogResult::kOpen);
  EXPECT_EQ(dialog->Core().RunsStarted(), c.runs);
  EXPECT_EQ(user.filters_seen.size(), c.browses);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TonecastEnterEscape,
    testing::Values(KeyCase{"Enter_in_the_file_field", 1000, Key::kEnter, DialogResult::kAccepted, 0, 0},
                    KeyCase{"keypad_Enter_in_the_file_field", 1000, Key::kKeypadEnter, DialogResult::kAccepted, 0, 0},
                    KeyCase{"Escape_in_the_file_field", 1000, Key::kEscape, DialogResult::kRejected, 0, 0},
                    KeyCase{"Enter_on_convert", 1002, Key::kEnter, DialogResult::kOpen, 1, 0},
                    KeyCase{"Enter_on_browse", 1001, Key::kEnter, DialogResult::kOpen, 0, 1},
                    KeyCase{"Enter_on_exit", 1003, Key::kEnter, DialogResult::kAccepted, 0, 0},
                    KeyCase{"Escape_on_convert", 1002, Key::kEscape, DialogResult::kRejected, 0, 0}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST(TonecastDialogTest, BrowseConfirmAndCancel) {
  shell::CheckBrowseConfirmAndCancel(DialogProgram(), "track.wav", "WAV File  （ *.wav ）");
}

TEST(TonecastDialogTest, ConvertWithAWrongNameWarns) {
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  dialog->SetText(shell::kFileFieldId, "track.mp3");
  dialog->Click(shell::kActionButtonId);
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].caption, "tonecast");
  EXPECT_EQ(user.messages[0].text, "ＷＡＶＥファイルを指定して下さい");
  EXPECT_EQ(user.messages[0].icon, MessageIcon::kWarning);
  EXPECT_EQ(dialog->Ending(), DialogResult::kOpen);  // a run does not end the dialog
}

TEST(TonecastDialogTest, BrowsedTrackIsConverted) {
  shell::CurrentFolderGuard keep_folder;
  shell::TestFolder folder;
  constexpr int kFrames = 1570;
  folder.Write("track.wav", samplegen::SampleWave(kFrames, 2, 16, kSampleRate));
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  user.next_choice = shell::NativePath(folder.path() / "track.wav");
  dialog->Click(shell::kBrowseButtonId);
  dialog->Click(shell::kActionButtonId);
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].text, "終了しました");
  EXPECT_EQ(user.messages[0].icon, MessageIcon::kNone);
  EXPECT_EQ(folder.Read("wav.bin").size(), size_t(kFrames));
  EXPECT_EQ(dialog->Core().LastOutcome(), shell::RunOutcome::kSucceeded);
}

}  // namespace
}  // namespace tonecast
