// The bankcut dialog on the frame under test: its table, browse button and
// runs (Enter and Escape: shell/dialog/dialog_keys_test.cpp).
#include <gtest/gtest.h>

#include "bankcut/bankcut_controls.h"
#include "bankcut/bankcut_dialog.h"
#include "shell/dialog/dialog_test_support.h"
#include "shell/test_folder.h"

namespace bankcut {
namespace {

using shell::FakeUser;
using shell::MessageIcon;

TEST(BankcutDialogTest, FreshDialogShowsTheTable) {
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  EXPECT_EQ(dialog->Caption(), "bankcut");
  EXPECT_TRUE(dialog->HasIcon());
  EXPECT_EQ(dialog->Core().FieldText(shell::kFileFieldId), "");
  // The texts come in table order, and the file field adds none.
  EXPECT_EQ(shell::ControlTexts(*dialog), "参照|分割|終了|BINファイル");
  // The browse button is 20 units high here, 22 in tonecast.
  const std::optional<shell::ControlView> browse = shell::FindControl(dialog->Controls(), shell::kBrowseButtonId);
  // Stops the test here if the button is missing, as the next line dereferences the optional.
  ASSERT_TRUE(browse);
  // The table's 20 is in dialog units, so it is converted with this dialog's own base units before
  // comparing pixels.
  EXPECT_EQ(browse->rect.height, shell::VerticalPixels(20, dialog->BaseUnits()));
}

// The ids are the field, browse, split and exit in turn, then the field again; the label takes no
// part.
TEST(BankcutDialogTest, TabWalksTheTable) { shell::CheckTabWalk(DialogProgram(), {1000, 1001, 1002, 1003, 1000}); }

TEST(BankcutDialogTest, TextsFitAndNothingOverlaps) { shell::CheckLayoutIsClean(DialogProgram()); }

// These two rows are the ones with a tooltip text in the table.
TEST(BankcutDialogTest, TooltipsExplainTheFileAndBrowse) { shell::CheckTooltipsExplain(DialogProgram(), {1000, 1001}); }

TEST(BankcutDialogTest, BrowseConfirmAndCancel) {
  shell::CheckBrowseConfirmAndCancel(DialogProgram(), "mov.bin", "BIN File  （ *.bin ）");
}

// The name ends in .bin but not in mov.bin. RunSplit checks this before it opens a file, so the
// path need not exist.
TEST(BankcutDialogTest, SplitWithAWrongNameWarns) {
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  dialog->SetText(shell::kFileFieldId, "/data/movie.bin");
  dialog->Click(shell::kActionButtonId);
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].caption, "bankcut");
  EXPECT_EQ(user.messages[0].text, "ＭＯＶ．ＢＩＮファイルを指定して下さい");
  EXPECT_EQ(user.messages[0].icon, MessageIcon::kWarning);
}

// Goes the whole way from choosing a file to the pieces on disk. The choice must be set before the
// browse click that uses it.
TEST(BankcutDialogTest, BrowsedStreamsAreSplit) {
  shell::CurrentFolderGuard keep_folder;
  shell::TestFolder folder;
  folder.Write("mov.bin", std::vector<uint8_t>(1000, 7));
  folder.Write("wav.bin", std::vector<uint8_t>(300, 128));
  folder.Write("IDX00.DAT", std::vector<uint8_t>{4, 0xA4, 0x12, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  user.next_choice = shell::NativePath(folder.path() / "mov.bin");
  dialog->Click(shell::kBrowseButtonId);
  dialog->Click(shell::kActionButtonId);
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].text, "終了しました");
  EXPECT_EQ(user.messages[0].icon, MessageIcon::kNone);
  // Both streams are shorter than 524,288 bytes, so each becomes a single piece of its own length.
  EXPECT_EQ(folder.Read("mov00.BIN").size(), 1000u);
  EXPECT_EQ(folder.Read("wav00.BIN").size(), 300u);
  // Byte 4 was written as 0 above, so 1 comes from the run. The int makes a failure print a
  // number, not a character.
  EXPECT_EQ(int(folder.Read("IDX00.DAT")[4]), 1);
}

}  // namespace
}  // namespace bankcut
