// The reelpack dialog on the frame under test: its table, combo box, browse
// button, checks of the settings and runs with the progress window (Enter and
// Escape: shell/dialog/dialog_keys_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "format/movie.h"
#include "reelpack/reelpack_controls.h"
#include "reelpack/reelpack_dialog.h"
#include "reelpack/test_frames.h"
#include "shell/dialog/dialog_test_support.h"
#include "shell/fake_port.h"
#include "shell/test_folder.h"
#include "shell/text.h"

namespace reelpack {
namespace {

using shell::FakeUser;
using shell::MessageIcon;

constexpr int kWindowWidth = 32;
constexpr int kWindowHeight = 16;
constexpr int kFrames = 3;
const std::vector<std::string> kLevels = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

// run0000.s05 … run0002.s05 with changing windows.
void WriteFrames(const shell::TestFolder& folder) {
  const format::WindowGeometry geometry = format::MakeWindowGeometry(kWindowWidth, kWindowHeight);
  std::mt19937 rng(5);
  std::vector<uint8_t> window = testing::RandomWindow(geometry, rng, 6);
  for (int n = 0; n < kFrames; ++n) {
    folder.Write("run000" + std::to_string(n) + ".s05", testing::MakeS05(geometry, window));
    window = testing::Changed(window, rng, 30, 6);
  }
}

// The series chosen with the browse button, all frames, a small window.
void ChooseFrames(shell::DialogDriver& dialog, FakeUser& user, const shell::TestFolder& folder) {
  user.next_choice = shell::NativePath(folder.path() / "run0042.s05");
  dialog.Click(shell::kBrowseButtonId);
  dialog.SetText(kEndNumberField, std::to_string(kFrames - 1));
  dialog.SetText(kWidthField, std::to_string(kWindowWidth));
  dialog.SetText(kHeightField, std::to_string(kWindowHeight));
}

TEST(ReelpackDialogTest, FreshDialogShowsTheDefaults) {
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  EXPECT_EQ(dialog->Caption(), "reelpack");
  EXPECT_TRUE(dialog->HasIcon());
  shell::DialogCore& core = dialog->Core();
  EXPECT_EQ(core.FieldText(shell::kFileFieldId), "");
  EXPECT_EQ(core.FieldText(kEndNumberField), "0");
  EXPECT_EQ(core.FieldText(kWidthField), "184");
  EXPECT_EQ(core.FieldText(kHeightField), "138");
  EXPECT_TRUE(dialog->ComboEditable(kOptimisationBox));
  EXPECT_EQ(dialog->ComboItems(kOptimisationBox), kLevels);
  EXPECT_EQ(core.FieldText(kOptimisationBox), "3");
  EXPECT_EQ(core.SelectedItem(kOptimisationBox), 2);
  std::vector<std::string> labels;
  for (const shell::ControlView& control : dialog->Controls()) {
    if (control.kind == shell::ControlKind::kStatic) labels.push_back(control.text);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"S05ファイル", "終了番号", "最適化", "横幅 X", "縦幅 Y"}));
}

TEST(ReelpackDialogTest, TabWalksTheTable) {
  shell::CheckTabWalk(DialogProgram(), {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1000});
}

TEST(ReelpackDialogTest, TextsFitAndNothingOverlaps) { shell::CheckLayoutIsClean(DialogProgram()); }

TEST(ReelpackDialogTest, TooltipsExplainTheSettings) {
  shell::CheckTooltipsExplain(DialogProgram(), {1000, 1001, 1004, 1005, 1006, 1007});
}

// Only a selected list item counts; typed text selects the item it equals.
struct TypedCase {
  const char* name;
  const char* typed;
  int selected;
};

class ReelpackOptimisation : public ::testing::TestWithParam<TypedCase> {};

TEST_P(ReelpackOptimisation, ComesFromTheSelectedItem) {
  const TypedCase& c = GetParam();
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  ASSERT_TRUE(dialog->Show());
  dialog->Type(kOptimisationBox, c.typed);
  EXPECT_EQ(dialog->Core().FieldText(kOptimisationBox), c.typed);
  EXPECT_EQ(dialog->Core().SelectedItem(kOptimisationBox), c.selected);
  EXPECT_EQ(dialog->ComboItems(kOptimisationBox), kLevels);  // nothing typed is added to the list
}

INSTANTIATE_TEST_SUITE_P(Typed, ReelpackOptimisation,
                         ::testing::Values(TypedCase{"an_items_text", "7", 6}, TypedCase{"the_last_item", "10", 9},
                                           TypedCase{"not_an_item", "11", -1}, TypedCase{"letters", "abc", -1}),
                         [](const ::testing::TestParamInfo<TypedCase>& info) { return info.param.name; });

TEST(ReelpackDialogTest, BrowseConfirmAndCancel) {
  shell::CheckBrowseConfirmAndCancel(DialogProgram(), "run0000.S05", "S05 File  （ *.S05 ）");
}

struct BadSettings {
  const char* name;
  const char* file;
  const char* end;
  const char* width;
  const char* height;
  const char* message;
};

class ReelpackBadSettings : public ::testing::TestWithParam<BadSettings> {};

TEST_P(ReelpackBadSettings, Warn) {
  const BadSettings& c = GetParam();
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  dialog->SetText(shell::kFileFieldId, c.file);
  dialog->SetText(kEndNumberField, c.end);
  dialog->SetText(kWidthField, c.width);
  dialog->SetText(kHeightField, c.height);
  dialog->Click(shell::kActionButtonId);
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].caption, "reelpack");
  EXPECT_EQ(user.messages[0].text, c.message);
  EXPECT_EQ(user.messages[0].icon, MessageIcon::kWarning);
  EXPECT_FALSE(dialog->ProgressShown());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReelpackBadSettings,
    ::testing::Values(BadSettings{"end_beyond_7999", "run0000.s05", "8000", "184", "138", "終了番号が範囲を超えています"},
                      BadSettings{"odd_width", "run0000.s05", "0", "185", "138", "横幅が２の倍数ではありません"},
                      BadSettings{"wide", "run0000.s05", "0", "258", "138", "横幅が範囲外です"},
                      BadSettings{"low", "run0000.s05", "0", "184", "15", "縦幅が範囲外です"},
                      BadSettings{"not_an_S05_file", "run0000.bmp", "0", "184", "138", "Ｓ０５ファイルを指定して下さい"},
                      BadSettings{"name_too_short", "a.s05", "0", "184", "138", "ファイル名が正しくありません"}),
    [](const ::testing::TestParamInfo<BadSettings>& info) { return info.param.name; });

// mov.bin and IDX00.DAT land in the folder the browse button moved to.
TEST(ReelpackDialogTest, BrowsedSeriesIsBuilt) {
  shell::CurrentFolderGuard keep_folder;
  shell::TestFolder folder;
  WriteFrames(folder);
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  ChooseFrames(*dialog, user, folder);
  dialog->Click(shell::kActionButtonId);
  ASSERT_EQ(user.messages.size(), 1u);
  const std::string& text = user.messages[0].text;
  ASSERT_TRUE(text.ends_with("コマ作成できました")) << text;
  EXPECT_EQ(user.messages[0].icon, MessageIcon::kNone);
  EXPECT_TRUE(folder.Has("mov.bin"));
  const std::vector<uint8_t> index = folder.Read("IDX00.DAT");
  const int kept = std::stoi(text.substr(0, text.find("コマ")));
  EXPECT_EQ(int(index.size()), 5 * kept + 10);
  EXPECT_EQ(int(index[0]), (128 - kWindowWidth / 2) / 8);  // the window's column
}

struct EndCase {
  const char* name;
  std::vector<int> frames;  // runNNNN.s05 written
  const char* typed_end;    // typed before the file is named; null: nothing typed
  bool browse;              // else the name is typed key by key
  const char* file;
  const char* end;
};

class ReelpackEndFromSeries : public ::testing::TestWithParam<EndCase> {};

// A frame of a series sets the end number to the series' last frame before
// a gap, unless the user typed an end number.
TEST_P(ReelpackEndFromSeries, FollowsTheFileUnlessTyped) {
  const EndCase& c = GetParam();
  shell::CurrentFolderGuard keep_folder;
  shell::TestFolder folder;
  for (int n : c.frames) folder.Write("run" + shell::FrameNumberText(n) + ".S05", {0});
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  ASSERT_TRUE(dialog->Show());
  if (c.typed_end != nullptr) dialog->Type(kEndNumberField, c.typed_end);
  const std::string chosen = shell::NativePath(folder.path() / c.file);
  if (c.browse) {
    user.next_choice = chosen;
    dialog->Click(shell::kBrowseButtonId);
  } else {
    dialog->Type(shell::kFileFieldId, chosen);
  }
  EXPECT_EQ(dialog->Core().FieldText(kEndNumberField), c.end);
  EXPECT_EQ(dialog->Core().FieldText(kWidthField), "184");
  EXPECT_EQ(dialog->Core().FieldText(kHeightField), "138");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReelpackEndFromSeries,
    ::testing::Values(EndCase{"browsed_frame", {0, 1, 2, 3, 5}, nullptr, true, "run0001.S05", "3"},
                      EndCase{"typed_name_lower_case", {0, 1, 2, 3, 5}, nullptr, false, "run0002.s05", "3"},
                      EndCase{"end_typed_first", {0, 1, 2, 3}, "1", true, "run0003.S05", "1"},
                      EndCase{"frame_not_there", {0, 1}, nullptr, true, "run0004.S05", "0"}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// A browse alone builds the whole series; the message's second line says
// where the files went.
TEST(ReelpackDialogTest, BrowsedFrameBuildsItsSeriesAndNamesTheFolder) {
  shell::CurrentFolderGuard keep_folder;
  shell::TestFolder folder;
  WriteFrames(folder);
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  user.next_choice = shell::NativePath(folder.path() / "run0001.s05");
  dialog->Click(shell::kBrowseButtonId);
  EXPECT_EQ(dialog->Core().FieldText(kEndNumberField), std::to_string(kFrames - 1));
  dialog->SetText(kWidthField, std::to_string(kWindowWidth));
  dialog->SetText(kHeightField, std::to_string(kWindowHeight));
  const shell::DialogLanguageForTest english(shell::MessageLanguage::kEnglish);
  shell::FakePort port;
  shell::Tool tool("reelpack", kDialog.work_capacity, port);
  ASSERT_EQ(DialogProgram().action(dialog->Core(), tool), shell::RunOutcome::kSucceeded) << port.LastText();
  EXPECT_TRUE(port.LastText().ends_with("コマ作成できました"));
  EXPECT_EQ(port.LastDetail().reason, "written to " + shell::Utf8Text(std::filesystem::current_path()));
  const std::vector<uint8_t> index = folder.Read("IDX00.DAT");
  EXPECT_EQ(int(index.size()), 5 * std::stoi(port.LastText()) + 10);
}

// A run that keeps no frame over an earlier movie leaves it and says so in
// its one message box (the box the test's hook records holds the text).
TEST(ReelpackDialogTest, NoKeptFrameOverAnEarlierMovieSaysItIsLeft) {
  shell::CurrentFolderGuard keep_folder;
  shell::TestFolder folder;
  const format::WindowGeometry geometry = format::MakeWindowGeometry(184, 138);
  std::mt19937 rng(9);
  std::vector<uint8_t> noise(static_cast<size_t>(geometry.Bytes()));
  for (auto& byte : noise) byte = static_cast<uint8_t>(rng() | 0x11);  // more than a frame's time can draw
  folder.Write("run0000.s05", testing::MakeS05(geometry, noise));
  const std::vector<uint8_t> stream = {1, 2, 3}, index = {4, 0xA4, 0x12, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  folder.Write("mov.bin", stream);
  folder.Write("IDX00.DAT", index);
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  user.next_choice = shell::NativePath(folder.path() / "run0000.s05");
  dialog->Click(shell::kBrowseButtonId);
  dialog->Type(kOptimisationBox, "1");
  dialog->Click(shell::kActionButtonId);
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].text,
            "採用できたコマがありません: どのコマも見せる時間のうちに描き切れませんでした。前の mov.bin と IDX00.DAT "
            "はそのままです");
  EXPECT_EQ(user.messages[0].icon, MessageIcon::kNone);
  EXPECT_EQ(folder.Read("mov.bin"), stream);
  EXPECT_EQ(folder.Read("IDX00.DAT"), index);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"IDX00.DAT", "mov.bin", "run0000.s05"}));
}

// Every clock reading moves 150 ms on, so every checkpoint acts and pumps.
TEST(ReelpackDialogTest, ProgressTextFollowsTheTrials) {
  shell::CurrentFolderGuard keep_folder;
  shell::TestFolder folder;
  WriteFrames(folder);
  FakeUser user;
  user.step_ms = 150;
  auto dialog = user.Open(DialogProgram());
  ChooseFrames(*dialog, user, folder);
  std::vector<std::string> texts;
  user.on_pump = [&] {
    if (dialog->ProgressShown()) texts.push_back(dialog->ProgressText());
    if (user.pumps == 5) dialog->Click(shell::kActionButtonId);  // ignored while the run is busy
  };
  dialog->Click(shell::kActionButtonId);
  const std::string all = shell::Joined(texts, ",");
  ASSERT_GT(texts.size(), size_t(kFrames)) << all;
  // The search checks once per batch of trials: the first refresh tells the
  // share of the first batch, within the first frame.
  const std::string prefix = "進行度";
  ASSERT_TRUE(texts.front().starts_with(prefix)) << texts.front();
  EXPECT_LT(std::stod(texts.front().substr(prefix.size())), 100.0 / kFrames) << texts.front();
  // The share done grows with every refresh and stays below 100 %.
  double previous = -1;
  for (const std::string& text : texts) {
    ASSERT_TRUE(text.starts_with(prefix) && text.ends_with("%")) << text;
    const double percent = std::stod(text.substr(prefix.size(), text.size() - prefix.size() - 1));
    EXPECT_TRUE(percent > previous && percent < 100.0) << text;
    previous = percent;
  }
  EXPECT_GT(previous, 100.0 * (kFrames - 1) / kFrames) << all;  // the last frame was reached
  EXPECT_EQ(dialog->Core().RunsStarted(), 1);
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_TRUE(user.LastText().ends_with("コマ作成できました"));
}

// Cancel or Exit during the encoding: stopped at the next checkpoint with
// "中止しました", no file written, the dialog stays.
class ReelpackStops : public ::testing::TestWithParam<std::string> {};

TEST_P(ReelpackStops, TheRunWritingNothing) {
  const std::string how = GetParam();
  shell::CurrentFolderGuard keep_folder;
  shell::TestFolder folder;
  WriteFrames(folder);
  FakeUser user;
  user.step_ms = 150;
  auto dialog = user.Open(DialogProgram());
  ASSERT_TRUE(dialog->Show());
  ChooseFrames(*dialog, user, folder);
  int pumps_at_cancel = 0;
  bool window_removed = false;
  user.on_pump = [&] {
    if (user.pumps != 3) return;
    pumps_at_cancel = user.pumps;
    if (how == "cancel") dialog->ClickProgressCancel();
    if (how == "exit") dialog->Click(shell::kExitButtonId);
    window_removed = !dialog->ProgressShown();
  };
  dialog->Click(shell::kActionButtonId);
  EXPECT_TRUE(window_removed);
  EXPECT_EQ(user.pumps, pumps_at_cancel);  // the next checkpoint stopped without pumping
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].text, "中止しました");
  EXPECT_EQ(user.messages[0].icon, MessageIcon::kNone);
  EXPECT_FALSE(folder.Has("mov.bin"));
  EXPECT_FALSE(folder.Has("IDX00.DAT"));
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_EQ(dialog->Core().RunTool().progress.job_busy, 0);
  dialog->Click(shell::kExitButtonId);  // idle again: exit ends the dialog
  EXPECT_FALSE(dialog->IsShown());
}

INSTANTIATE_TEST_SUITE_P(CancelAndExit, ReelpackStops, ::testing::Values("cancel", "exit"));

TEST(ReelpackDialogTest, ClosingDuringARunEndsTheProgram) {
  shell::CurrentFolderGuard keep_folder;
  shell::TestFolder folder;
  WriteFrames(folder);
  FakeUser user;
  user.step_ms = 150;
  auto dialog = user.Open(DialogProgram());
  ChooseFrames(*dialog, user, folder);
  user.on_pump = [&] {
    if (user.pumps == 2) dialog->Close();
  };
  EXPECT_EQ(dialog->RunModal([&] { dialog->Click(shell::kActionButtonId); }), shell::DialogResult::kRejected);
  EXPECT_EQ(user.LastText(), "中止しました");
  EXPECT_FALSE(folder.Has("mov.bin"));
}

// The dialog's run notes pictures larger than the window on the message's
// second line, naming the dialog's fields, in the dialog's language.
TEST(ReelpackDialogTest, PicturesBeyondTheWindowAreNotedByTheFieldsNames) {
  shell::CurrentFolderGuard keep_folder;
  shell::TestFolder folder;
  WriteFrames(folder);
  std::vector<uint8_t> frame = folder.Read("run0001.s05");
  frame[format::kS05PixelOffset + kWindowWidth / 2] = 0x07;  // just right of the window, on its first line
  folder.Write("run0001.s05", frame);
  std::filesystem::current_path(folder.path());  // where the dialog's outputs go
  struct Fields : shell::DialogFields {
    std::string file;
    std::string FieldText(int id) const override {
      if (id == shell::kFileFieldId) return file;
      if (id == kEndNumberField) return std::to_string(kFrames - 1);
      if (id == kWidthField) return std::to_string(kWindowWidth);
      if (id == kHeightField) return std::to_string(kWindowHeight);
      return {};
    }
    bool IsChecked(int) const override { return false; }
    int SelectedItem(int id) const override { return id == kOptimisationBox ? 0 : -1; }
  } fields;
  fields.file = folder / "run0000.s05";
  const shell::DialogLanguageForTest english(shell::MessageLanguage::kEnglish);
  shell::FakePort port;
  shell::Tool tool("reelpack", kDialog.work_capacity, port);
  ASSERT_EQ(DialogProgram().action(fields, tool), shell::RunOutcome::kSucceeded) << port.LastText();
  EXPECT_EQ(port.LastDetail().reason,
            "written to " + shell::Utf8Text(std::filesystem::current_path()) +
                "\nthe pictures reach beyond the window (32 × 16): their right or bottom part is not in the movie; see "
                "Width X and Height Y");
  EXPECT_TRUE(folder.Has("mov.bin"));
}

}  // namespace
}  // namespace reelpack
