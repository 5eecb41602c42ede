// The picbake dialog on the frame under test: its table, radio groups and
// arrow keys, browse button, checks of the settings and runs with the progress
// window (Enter and Escape: shell/dialog/dialog_keys_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>

#include "picbake/conversion_run.h"
#include "picbake/picbake_controls.h"
#include "picbake/picbake_dialog.h"
#include "samplegen/samplegen.h"
#include "shell/dialog/dialog_test_support.h"
#include "shell/fake_port.h"
#include "shell/test_folder.h"
#include "shell/text.h"

namespace picbake {
namespace {

using shell::FakeUser;
using shell::Key;
using shell::MessageIcon;

constexpr int kFrameWidth = 48;
constexpr int kFrameHeight = 32;
constexpr int kFrames = 6;

// clip0000.bmp … clip0005.bmp, small frames of the sample movie.
void WriteFrames(const shell::TestFolder& folder) {
  for (int n = 0; n < kFrames; ++n) {
    folder.Write("clip000" + std::to_string(n) + ".bmp",
                 samplegen::EncodeBmp(kFrameWidth, kFrameHeight,
                                      samplegen::SamplePicture(n, kFrameWidth, kFrameHeight)));
  }
}

// A dialog on the frames of `folder`, chosen with the browse button, all frames in range.
void ChooseFrames(shell::DialogDriver& dialog, FakeUser& user, const shell::TestFolder& folder) {
  user.next_choice = shell::NativePath(folder.path() / "clip0003.bmp");
  dialog.Click(shell::kBrowseButtonId);
  dialog.SetText(kEndField, std::to_string(kFrames - 1));
}

std::vector<std::string> S05Written(const shell::TestFolder& folder) {
  std::vector<std::string> names;
  for (const std::string& name : folder.Entries()) {
    if (name.ends_with(".S05")) names.push_back(name);
  }
  return names;
}

TEST(PicbakeDialogTest, FreshDialogShowsTheDefaults) {
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  EXPECT_EQ(dialog->Caption(), "picbake");
  EXPECT_TRUE(dialog->HasIcon());
  shell::DialogCore& core = dialog->Core();
  EXPECT_EQ(core.FieldText(shell::kFileFieldId), "");
  EXPECT_EQ(core.FieldText(kStartField), "0");
  EXPECT_EQ(core.FieldText(kEndField), "0");
  EXPECT_EQ(core.FieldText(kOffsetField), "0");
  std::vector<int> checked;
  for (int id = kIntermediateOff; id <= kSceneLimitUnlimited; ++id) {
    if (core.IsChecked(id)) checked.push_back(id);
  }
  EXPECT_EQ(checked, (std::vector<int>{1008, 1009, 1014}));  // 使用, A, 1
  EXPECT_EQ(shell::ControlTexts(*dialog),
            "BMPファイル|参照|変換|終了|開始番号|終了番号|オフセット|中間色|不使用|使用|色作成|A|B|C|D|"
            "連続画像判定（数値差判定）|0|1|2|∞");
}

// Radio buttons are no tab stops.
TEST(PicbakeDialogTest, TabWalksTheTable) {
  shell::CheckTabWalk(DialogProgram(), {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1000});
}

TEST(PicbakeDialogTest, TextsFitAndNothingOverlaps) { shell::CheckLayoutIsClean(DialogProgram()); }

// The file field, browse, the numbers and every radio button explain themselves.
TEST(PicbakeDialogTest, TooltipsExplainTheSettings) {
  shell::CheckTooltipsExplain(DialogProgram(), {1000, 1001, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012,
                                                1013, 1014, 1015, 1016});
}

// The arrow keys move the check and the focus within a group, round its end.
struct ArrowCase {
  const char* name;
  int from;
  Key key;
  int to;
};

class PicbakeArrows : public testing::TestWithParam<ArrowCase> {};

TEST_P(PicbakeArrows, MoveWithinAGroup) {
  const ArrowCase& c = GetParam();
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  ASSERT_TRUE(dialog->Show());
  dialog->Click(c.from);
  EXPECT_EQ(dialog->FocusedId(), c.from);
  dialog->Press(c.key);
  EXPECT_EQ(dialog->FocusedId(), c.to);
  EXPECT_TRUE(dialog->Core().IsChecked(c.to));
  EXPECT_FALSE(dialog->Core().IsChecked(c.from));
}

INSTANTIATE_TEST_SUITE_P(Groups, PicbakeArrows,
                         testing::Values(ArrowCase{"A_right", 1009, Key::kRight, 1010},
                                         ArrowCase{"B_down", 1010, Key::kDown, 1011},
                                         ArrowCase{"D_down_wraps_to_A", 1012, Key::kDown, 1009},
                                         ArrowCase{"A_up_wraps_to_D", 1009, Key::kUp, 1012},
                                         ArrowCase{"on_down_stays_in_its_group", 1008, Key::kDown, 1007},
                                         ArrowCase{"unlimited_right_wraps_to_0", 1016, Key::kRight, 1013}),
                         [](const testing::TestParamInfo<ArrowCase>& info) { return info.param.name; });

TEST(PicbakeDialogTest, BrowseConfirmAndCancel) {
  shell::CheckBrowseConfirmAndCancel(DialogProgram(), "clip0000.bmp", "BMP File  （ *.bmp ）");
}

struct BadSettings {
  const char* name;
  const char* file;
  const char* start;
  const char* end;
  const char* offset;
  const char* message;
};

class PicbakeBadSettings : public testing::TestWithParam<BadSettings> {};

TEST_P(PicbakeBadSettings, Warn) {
  const BadSettings& c = GetParam();
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  dialog->SetText(shell::kFileFieldId, c.file);
  dialog->SetText(kStartField, c.start);
  dialog->SetText(kEndField, c.end);
  dialog->SetText(kOffsetField, c.offset);
  dialog->Click(shell::kActionButtonId);
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].caption, "picbake");
  EXPECT_EQ(user.messages[0].text, c.message);
  EXPECT_EQ(user.messages[0].icon, MessageIcon::kWarning);
  EXPECT_EQ(dialog->Core().RunTool().progress.job_busy, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PicbakeBadSettings,
    testing::Values(BadSettings{"end_beyond_9999", "clip0000.bmp", "0", "10000", "0", "開始・終了番号を正しく指定して下さい"},
                    BadSettings{"start_after_end", "clip0000.bmp", "8", "7", "0", "開始・終了番号を正しく指定して下さい"},
                    BadSettings{"offset_too_far", "clip0000.bmp", "0", "1", "7999", "オフセットが範囲を超えています"},
                    BadSettings{"not_a_bitmap", "clip0000.png", "0", "0", "0", "ＢＭＰファイルを指定して下さい"},
                    BadSettings{"name_too_short", "a.bmp", "0", "0", "0", "ファイル名が正しくありません"}),
    [](const testing::TestParamInfo<BadSettings>& info) { return info.param.name; });

// Outputs land in the folder the browse button moved to, numbered from the offset.
TEST(PicbakeDialogTest, BrowsedSeriesIsConverted) {
  shell::CurrentFolderGuard keep_folder;
  shell::TestFolder folder;
  WriteFrames(folder);
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  ChooseFrames(*dialog, user, folder);
  dialog->SetText(kStartField, "2");
  dialog->SetText(kEndField, "4");
  dialog->SetText(kOffsetField, "10");
  dialog->Click(1011);  // colour mode C
  dialog->Click(1016);  // no scene limit
  dialog->Click(shell::kActionButtonId);
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].text, "終了しました");
  EXPECT_EQ(user.messages[0].icon, MessageIcon::kNone);
  EXPECT_EQ(S05Written(folder), (std::vector<std::string>{"0010.S05", "0011.S05", "0012.S05"}));
  EXPECT_TRUE(folder.Has("TES_0012.bmp"));
  EXPECT_EQ(folder.Read("0010.S05").size(), 30375u);
}

// What a user does with the dialog before looking at its range: a browse
// to a frame, a name typed key by key into the file field, or a number
// typed into a field.
struct RangeStep {
  enum Kind { kBrowse, kTypeName, kTypeNumber } kind;
  std::string text;  // a file name in the test folder, or the number
  int field = shell::kNoId;
};

struct RangeCase {
  const char* name;
  std::vector<int> frames;  // clipNNNN.bmp written
  std::vector<RangeStep> steps;
  const char* start;
  const char* end;
};

class PicbakeRangeFromSeries : public testing::TestWithParam<RangeCase> {};

// A frame of a series sets the start and end numbers to that series (from
// gap to gap) while the user has typed neither; typing wins, and a fill
// never counts as typing.
TEST_P(PicbakeRangeFromSeries, FollowsTheFileUnlessTyped) {
  const RangeCase& c = GetParam();
  shell::CurrentFolderGuard keep_folder;
  shell::TestFolder folder;
  for (int n : c.frames) folder.Write("clip" + shell::FrameNumberText(n) + ".bmp", {'B', 'M'});
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  ASSERT_TRUE(dialog->Show());
  for (const RangeStep& step : c.steps) {
    if (step.kind == RangeStep::kBrowse) {
      user.next_choice = shell::NativePath(folder.path() / step.text);
      dialog->Click(shell::kBrowseButtonId);
    }
    if (step.kind == RangeStep::kTypeName) dialog->Type(shell::kFileFieldId, shell::NativePath(folder.path() / step.text));
    if (step.kind == RangeStep::kTypeNumber) dialog->Type(step.field, step.text);
  }
  EXPECT_EQ(dialog->Core().FieldText(kStartField), c.start);
  EXPECT_EQ(dialog->Core().FieldText(kEndField), c.end);
  EXPECT_EQ(dialog->Core().FieldText(kOffsetField), "0");
}

using Step = RangeStep;

INSTANTIATE_TEST_SUITE_P(
    Table, PicbakeRangeFromSeries,
    testing::Values(
        RangeCase{"browsed_frame", {1, 2, 3, 4, 5, 8, 9}, {{Step::kBrowse, "clip0003.bmp"}}, "1", "5"},
        RangeCase{"typed_name", {1, 2, 3, 4, 5, 8, 9}, {{Step::kTypeName, "clip0009.bmp"}}, "8", "9"},
        RangeCase{"another_series_after_a_fill",
                  {0, 1, 2, 7, 8},
                  {{Step::kBrowse, "clip0001.bmp"}, {Step::kBrowse, "clip0008.bmp"}},
                  "7",
                  "8"},
        RangeCase{"end_typed_first",
                  {0, 1, 2, 3},
                  {{Step::kTypeNumber, "2", kEndField}, {Step::kBrowse, "clip0003.bmp"}},
                  "0",
                  "2"},
        RangeCase{"start_typed_first",
                  {5, 6, 7},
                  {{Step::kTypeNumber, "6", kStartField}, {Step::kBrowse, "clip0005.bmp"}},
                  "6",
                  "0"},
        RangeCase{"end_typed_over_a_fill",
                  {0, 1, 2, 3, 4, 5},
                  {{Step::kBrowse, "clip0002.bmp"}, {Step::kTypeNumber, "4", kEndField}, {Step::kBrowse, "clip0005.bmp"}},
                  "0",
                  "4"},
        RangeCase{"frame_not_there", {0, 1, 2}, {{Step::kBrowse, "clip0004.bmp"}}, "0", "0"},
        RangeCase{"name_without_a_number", {0, 1, 2}, {{Step::kBrowse, "clip.bmp"}}, "0", "0"}),
    [](const testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

// A browse alone converts the whole series, and the message's second line
// says where the files went, in the dialog's language.
TEST(PicbakeDialogTest, BrowsedFrameConvertsItsSeriesAndNamesTheFolder) {
  shell::CurrentFolderGuard keep_folder;
  shell::TestFolder folder;
  WriteFrames(folder);
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  user.next_choice = shell::NativePath(folder.path() / "clip0004.bmp");
  dialog->Click(shell::kBrowseButtonId);
  dialog->Click(shell::kActionButtonId);
  EXPECT_EQ(user.LastText(), "終了しました");
  EXPECT_EQ(S05Written(folder).size(), size_t(kFrames));

  struct Fields : shell::DialogFields {
    const shell::DialogCore* core = nullptr;
    std::string FieldText(int id) const override { return core->FieldText(id); }
    bool IsChecked(int id) const override { return core->IsChecked(id); }
    int SelectedItem(int) const override { return -1; }
  } fields;
  fields.core = &dialog->Core();
  const std::string where = shell::Utf8Text(std::filesystem::current_path());
  const struct {
    shell::MessageLanguage language;
    std::string line;
  } cases[] = {{shell::MessageLanguage::kJapanese, "書き込み先 " + where},
               {shell::MessageLanguage::kEnglish, "written to " + where}};
  for (const auto& c : cases) {
    const shell::DialogLanguageForTest language(c.language);
    shell::FakePort port;
    shell::Tool tool("picbake", kDialog.work_capacity, port);
    ASSERT_EQ(DialogProgram().action(fields, tool), shell::RunOutcome::kSucceeded) << port.LastText();
    EXPECT_EQ(port.LastText(), "終了しました");
    EXPECT_EQ(port.LastDetail().file, "");
    EXPECT_EQ(port.LastDetail().reason, c.line);
  }
}

// Every clock reading moves 150 ms on, so every checkpoint acts and pumps.
TEST(PicbakeDialogTest, ProgressTextFollowsTheFrames) {
  shell::CurrentFolderGuard keep_folder;
  shell::TestFolder folder;
  WriteFrames(folder);
  FakeUser user;
  user.step_ms = 150;
  auto dialog = user.Open(DialogProgram());
  ChooseFrames(*dialog, user, folder);
  std::vector<std::string> texts;
  bool window_seen = true;
  user.on_pump = [&] {
    window_seen = window_seen && dialog->ProgressShown();
    texts.push_back(dialog->ProgressText());
    dialog->Click(shell::kActionButtonId);  // ignored while the run is busy
  };
  dialog->Click(shell::kActionButtonId);
  EXPECT_TRUE(window_seen);
  ASSERT_EQ(texts.size(), size_t(kFrames));
  EXPECT_EQ(texts[0], "進行度0.0000%");
  EXPECT_EQ(texts[1], "進行度16.6666%");
  EXPECT_EQ(texts[5], "進行度83.3333%");
  EXPECT_EQ(dialog->Core().RunsStarted(), 1);
  EXPECT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.LastText(), "終了しました");
  EXPECT_FALSE(dialog->ProgressShown());
  EXPECT_EQ(S05Written(folder).size(), size_t(kFrames));
}

// Cancel or Exit at the second checkpoint: the frame under way is finished
// and the run stops at the next checkpoint, keeping what it wrote.
class PicbakeStops : public testing::TestWithParam<std::string> {};

TEST_P(PicbakeStops, TheRunKeepingItsFrames) {
  const std::string how = GetParam();
  shell::CurrentFolderGuard keep_folder;
  shell::TestFolder folder;
  WriteFrames(folder);
  FakeUser user;
  user.step_ms = 150;
  auto dialog = user.Open(DialogProgram());
  ASSERT_TRUE(dialog->Show());
  ChooseFrames(*dialog, user, folder);
  user.on_pump = [&] {
    if (user.pumps != 2) return;
    if (how == "cancel") dialog->ClickProgressCancel();
    if (how == "exit") dialog->Click(shell::kExitButtonId);
  };
  dialog->Click(shell::kActionButtonId);
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].text, "中止しました");
  EXPECT_EQ(user.messages[0].icon, MessageIcon::kNone);
  EXPECT_EQ(user.messages[0].caption, "picbake");
  EXPECT_EQ(S05Written(folder), (std::vector<std::string>{"0000.S05", "0001.S05", "0002.S05"}));
  EXPECT_TRUE(folder.Has("TES_0002.bmp"));
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_EQ(dialog->Core().RunTool().progress.job_busy, 0);
  EXPECT_EQ(dialog->Core().LastOutcome(), shell::RunOutcome::kCancelled);
  dialog->Click(shell::kExitButtonId);  // idle again: exit ends the dialog
  EXPECT_FALSE(dialog->IsShown());
}

INSTANTIATE_TEST_SUITE_P(CancelAndExit, PicbakeStops, testing::Values("cancel", "exit"));

// Closing the dialog during a run cancels it; the modal loop (and with it
// the program) ends once the run has shown "中止しました".
TEST(PicbakeDialogTest, ClosingDuringARunEndsTheProgram) {
  shell::CurrentFolderGuard keep_folder;
  shell::TestFolder folder;
  WriteFrames(folder);
  FakeUser user;
  user.step_ms = 150;
  auto dialog = user.Open(DialogProgram());
  ChooseFrames(*dialog, user, folder);
  user.on_pump = [&] {
    if (user.pumps == 1) dialog->Close();
  };
  EXPECT_EQ(dialog->RunModal([&] { dialog->Click(shell::kActionButtonId); }), shell::DialogResult::kRejected);
  EXPECT_EQ(user.LastText(), "中止しました");
  EXPECT_EQ(S05Written(folder).size(), 2u);
}

// A series numbered from 1 with the start number at 0: the dialog's hint
// names its start field, as the dialog shows it, with the number to enter.
TEST(PicbakeDialogTest, ASeriesFromOneIsAnsweredWithTheStartField) {
  shell::CurrentFolderGuard keep_folder;
  shell::TestFolder folder;
  for (int n = 1; n <= 3; ++n) {
    folder.Write("clip000" + std::to_string(n) + ".bmp", samplegen::EncodeBmp(kFrameWidth, kFrameHeight,
                                                                             samplegen::SamplePicture(n, kFrameWidth,
                                                                                                      kFrameHeight)));
  }
  std::filesystem::current_path(folder.path());
  struct Fields : shell::DialogFields {
    std::string file;
    std::string FieldText(int id) const override {
      if (id == shell::kFileFieldId) return file;
      if (id == kEndField) return "2";
      return id == kStartField || id == kOffsetField ? "0" : "";
    }
    bool IsChecked(int) const override { return false; }
    int SelectedItem(int) const override { return -1; }
  } fields;
  fields.file = folder / "clip0001.bmp";
  bool labelled = false;
  for (const shell::ControlSpec& control : kControls) labelled = labelled || control.text == kStartFieldLabel;
  EXPECT_TRUE(labelled) << "the hint names a field the dialog does not show";
  const struct {
    shell::MessageLanguage language;
    std::string advice;
  } cases[] = {{shell::MessageLanguage::kJapanese, "set 開始番号 to 1"},
               {shell::MessageLanguage::kEnglish, "set Start no. to 1"}};
  for (const auto& c : cases) {
    const shell::DialogLanguageForTest language(c.language);
    shell::FakePort port;
    shell::Tool tool("picbake", kDialog.work_capacity, port);
    EXPECT_EQ(DialogProgram().action(fields, tool), shell::RunOutcome::kFailed);
    EXPECT_EQ(port.LastText(), "ファイルが見つかりません");
    EXPECT_EQ(port.LastDetail().reason, "no such file; the series starts at clip0001.bmp? " + c.advice);
    EXPECT_FALSE(folder.Has("0000.S05"));
  }
}

}  // namespace
}  // namespace picbake
