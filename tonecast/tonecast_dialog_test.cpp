// The tonecast dialog on the frame under test: its table, browse button and
// runs (Enter and Escape: shell/dialog/dialog_keys_test.cpp).
#include <gtest/gtest.h>

#include "samplegen/samplegen.h"
#include "shell/dialog/dialog_test_support.h"
#include "shell/test_folder.h"
#include "tonecast/tonecast_dialog.h"

namespace tonecast {
namespace {

using shell::DialogResult;
using shell::FakeUser;
using shell::MessageIcon;

constexpr int kSampleRate = 15700;

TEST(TonecastDialogTest, FreshDialogShowsTheTable) {
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  EXPECT_EQ(dialog->Caption(), "tonecast");
  EXPECT_TRUE(dialog->HasIcon());
  EXPECT_EQ(dialog->Core().FieldText(shell::kFileFieldId), "");
  // The table has five controls but four texts are expected, in table order: the empty file field
  // adds none.
  EXPECT_EQ(shell::ControlTexts(*dialog), "参照|変換|終了|WAVファイル");
  const std::optional<shell::ControlView> field = shell::FindControl(dialog->Controls(), shell::kFileFieldId);
  // Stops the test here when the field is missing, since the next line dereferences the optional.
  ASSERT_TRUE(field);
  EXPECT_EQ(field->kind, shell::ControlKind::kEdit);
}

// The ids are those of the file field, Browse, convert and exit; the closing 1000 shows that Tab
// wraps round. The label is no stop.
TEST(TonecastDialogTest, TabWalksTheTable) { shell::CheckTabWalk(DialogProgram(), {1000, 1001, 1002, 1003, 1000}); }

TEST(TonecastDialogTest, TextsFitAndNothingOverlaps) { shell::CheckLayoutIsClean(DialogProgram()); }

// These two are the only controls whose table rows carry an explanation.
TEST(TonecastDialogTest, TooltipsExplainTheFileAndBrowse) { shell::CheckTooltipsExplain(DialogProgram(), {1000, 1001}); }

TEST(TonecastDialogTest, BrowseConfirmAndCancel) {
  shell::CheckBrowseConfirmAndCancel(DialogProgram(), "track.wav", "WAV File  （ *.wav ）");
}

// The test creates no track.mp3, and the one message expected is about the kind of file, not about
// a file that cannot be found.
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
  // A tenth of a second at 15700 Hz. Stereo 16-bit frames take 4 bytes each, so 6280 bytes of
  // sound must come out as 1570.
  constexpr int kFrames = 1570;
  folder.Write("track.wav", samplegen::SampleWave(kFrames, 2, 16, kSampleRate));
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  // The fake user's answer has to be in place before the click on Browse that asks for it. The
  // convert click then works on the path Browse put into the field.
  user.next_choice = shell::NativePath(folder.path() / "track.wav");
  dialog->Click(shell::kBrowseButtonId);
  dialog->Click(shell::kActionButtonId);
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].text, "終了しました");
  EXPECT_EQ(user.messages[0].icon, MessageIcon::kNone);
  // Checks the length only: one output byte per frame shows that the channels were merged and the
  // samples narrowed.
  EXPECT_EQ(folder.Read("wav.bin").size(), size_t(kFrames));
  EXPECT_EQ(dialog->Core().LastOutcome(), shell::RunOutcome::kSucceeded);
}

}  // namespace
}  // namespace tonecast
