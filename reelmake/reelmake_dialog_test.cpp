// The reelmake dialog on the frame under test: its layout, a run from a video
// chosen with the browse button to the pieces, the checks of its fields and
// a cancel from the progress window.
#include <gtest/gtest.h>

#include <filesystem>

#include "reelmake/reelmake_controls.h"
#include "reelmake/reelmake_dialog.h"
#include "reelmake/test_clips.h"
#include "shell/dialog/dialog_test_support.h"
#include "shell/test_folder.h"

namespace reelmake {
namespace {

namespace fs = std::filesystem;
using shell::FakeUser;
using shell::MessageIcon;

std::string WriteClip(const shell::TestFolder& folder) {
  const std::string path = folder / "clip.mkv";
  EXPECT_EQ(samplegen::WriteVideoClip(path, test::OrdinaryClip(64, 36, 12, 400)), "");
  return path;
}

TEST(ReelmakeDialogTest, LayoutIsCleanAndShowsTheDefaults) {
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  EXPECT_EQ(dialog->Caption(), "reelmake");
  EXPECT_TRUE(dialog->HasIcon());
  shell::CheckLayoutIsClean(DialogProgram());
  shell::DialogCore& core = dialog->Core();
  EXPECT_EQ(core.FieldText(kStartField), "0");
  EXPECT_EQ(core.FieldText(kDurationField), "");
  EXPECT_TRUE(core.IsChecked(kFitContain));
  EXPECT_TRUE(core.IsChecked(kIntermediateOn));
  EXPECT_TRUE(core.IsChecked(kColourModeA));
  EXPECT_TRUE(core.IsChecked(kSceneLimit0 + 1));
  EXPECT_EQ(core.SelectedItem(kOptimisationBox), 2);
}

TEST(ReelmakeDialogTest, AVideoChosenWithBrowseBecomesThePiecesBesideIt) {
  shell::TestFolder folder;
  const std::string clip = WriteClip(folder);
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  ASSERT_TRUE(dialog->Show());
  user.next_choice = shell::NativePath(fs::path(clip));
  dialog->Click(shell::kBrowseButtonId);
  dialog->SetText(kDurationField, "0.2");
  dialog->Click(shell::kActionButtonId);
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].caption, "reelmake");
  EXPECT_EQ(user.messages[0].text.rfind("終了しました", 0), 0u) << user.messages[0].text;
  EXPECT_NE(user.messages[0].text.find("256 x 144"), std::string::npos) << user.messages[0].text;
  EXPECT_TRUE(fs::exists(folder.path() / "movie" / "mov00.BIN"));
  EXPECT_TRUE(fs::exists(folder.path() / "screens" / "0005.S05"));
  EXPECT_FALSE(fs::exists(folder.path() / "screens" / "0006.S05"));
  EXPECT_FALSE(dialog->ProgressShown());
}

TEST(ReelmakeDialogTest, BadFieldsAreRefusedWithAWarning) {
  shell::TestFolder folder;
  const std::string clip = WriteClip(folder);
  struct Case {
    const char* video;
    int field;
    const char* text;
    const char* says;
  } cases[] = {
      {"", kStartField, "0", "動画ファイル"},
      {"clip.mkv", kStartField, "soon", "not a time"},
      {"clip.mkv", kSizeField, "250x100", "multiple of 4"},
      {"missing.mkv", kStartField, "0", "not found"},
  };
  for (const Case& c : cases) {
    FakeUser user;
    auto dialog = user.Open(DialogProgram());
    dialog->SetText(shell::kFileFieldId, *c.video == '\0' ? "" : folder / c.video);
    dialog->SetText(c.field, c.text);
    dialog->Click(shell::kActionButtonId);
    ASSERT_EQ(user.messages.size(), 1u) << c.text;
    EXPECT_NE(user.messages[0].text.find(c.says), std::string::npos) << user.messages[0].text;
    EXPECT_EQ(user.messages[0].icon, MessageIcon::kWarning);
    EXPECT_FALSE(fs::exists(folder.path() / "movie"));
  }
}

TEST(ReelmakeDialogTest, CancelInTheProgressWindowLeavesNoPieces) {
  shell::TestFolder folder;
  const std::string clip = WriteClip(folder);
  FakeUser user;
  user.step_ms = 150;  // every checkpoint acts
  auto dialog = user.Open(DialogProgram());
  ASSERT_TRUE(dialog->Show());
  dialog->SetText(shell::kFileFieldId, clip);
  user.on_pump = [&] {
    if (user.pumps == 3) dialog->ClickProgressCancel();
  };
  dialog->Click(shell::kActionButtonId);
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].text, "中止しました");
  EXPECT_FALSE(fs::exists(folder.path() / "movie"));
  EXPECT_FALSE(fs::exists(folder.path() / "screens"));
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    EXPECT_NE(entry.path().filename().string().rfind(".reelmake-", 0), 0u) << entry.path();
  }
}

}  // namespace
}  // namespace reelmake
