// The dialog frame under test (Qt offscreen, or Win32 under Wine): dialog
// units, the progress window and the handlers that cancel a long run, with a
// run of its own that only counts units.
#include <gtest/gtest.h>

#include "shell/dialog/dialog_test_support.h"
#include "shell/progress.h"
#include "shell/test_folder.h"

namespace shell {
namespace {

// A program whose run works through kUnits units with a checkpoint after
// each, the way the long runs do.
constexpr int kUnits = 10;
int g_units_done = 0;

constexpr ControlSpec kLongControls[] = {
    {kFileFieldId, ControlKind::kEdit, "", 20, 20, 100, 22},
    {kBrowseButtonId, ControlKind::kPushButton, "参照", 130, 20, 40, 22},
    {kActionButtonId, ControlKind::kPushButton, "変換", 20, 60, 40, 24},
    {kExitButtonId, ControlKind::kPushButton, "終了", 130, 60, 40, 24},
};
constexpr DialogSpec kLongDialog = {
    .caption = "longrun",
    .width = 181,
    .height = 101,
    .controls = kLongControls,
    .filter = {"BMP File  （ *.bmp ）", "*.bmp", "bmp"},
    .keyboard = KeyboardStyle::kIgnoreEnterEscape,
    .icon = IconKind::kPicture,
    .long_runs = true,
    .work_capacity = 16,
};

RunOutcome CountUnits(const DialogFields&, Tool& tool) {
  if (tool.progress.job_busy) return RunOutcome::kIgnored;
  g_units_done = 0;
  StartProgress(tool);
  for (int unit = 0; unit < kUnits; ++unit) {
    ++g_units_done;
    if (!ProgressCheckpoint(tool, 100.0 * unit / kUnits)) return RunOutcome::kCancelled;
  }
  FinishProgress(tool);
  tool.port.ShowMessage("終了しました", MessageIcon::kNone);
  tool.progress.job_busy = 0;
  return RunOutcome::kSucceeded;
}

DialogProgram LongProgram() { return {&kLongDialog, CountUnits}; }

struct UnitsCase {
  int average_width, height, units, horizontal, vertical;
};

class DialogUnits : public testing::TestWithParam<UnitsCase> {};

TEST_P(DialogUnits, FollowTheBaseUnits) {
  const UnitsCase& c = GetParam();
  const DialogBaseUnits base{c.average_width, c.height};
  EXPECT_EQ(HorizontalPixels(c.units, base), c.horizontal);
  EXPECT_EQ(VerticalPixels(c.units, base), c.vertical);
}

INSTANTIATE_TEST_SUITE_P(Table, DialogUnits,
                         testing::Values(UnitsCase{6, 12, 261, 392, 392},  // 9 pt gothic, picbake width
                                         UnitsCase{6, 12, 190, 285, 285},  // 9 pt gothic, picbake height
                                         UnitsCase{7, 13, 15, 26, 24},     // rounded to the nearest pixel
                                         UnitsCase{6, 12, 0, 0, 0}));

TEST(DialogUnitsTest, AverageWidthIsTheRoundedMeanOf52Letters) {
  EXPECT_EQ(AverageCharacterWidth(312), 6);
  EXPECT_EQ(AverageCharacterWidth(337), 6);
  EXPECT_EQ(AverageCharacterWidth(338), 7);
}

// A label too narrow for its text grows up to the control on its right, a
// radio button up to the edge of its group box; fields never change.
TEST(FitTextsTest, WidensTextsUpToTheirNeighbours) {
  constexpr ControlSpec kControls[] = {
      {kNoId, ControlKind::kStatic, "long label", 0, 0, 10, 8},
      {kFileFieldId, ControlKind::kEdit, "", 40, 0, 40, 12},
      {kNoId, ControlKind::kGroupBox, "group", 0, 20, 60, 30},
      {1100, ControlKind::kRadio, "long radio", 4, 30, 20, 10},
      {kNoId, ControlKind::kStatic, "short", 0, 60, 40, 8},
  };
  const DialogSpec spec{"fit", 100, 80, kControls, {}, KeyboardStyle::kStandard, IconKind::kPicture, false, 1};
  const DialogBaseUnits base{4, 8};  // one unit, one pixel
  std::vector<PixelRect> rects;
  for (const ControlSpec& control : kControls) rects.push_back(ControlPixels(control, base));
  const std::vector<int> needed = {90, 0, 0, 90, 20};
  const std::vector<PixelRect> fitted = FitTexts(spec, rects, needed, 100, base);
  EXPECT_EQ(fitted[0], (PixelRect{0, 0, 40 - kFitGapPixels, 8}));
  EXPECT_EQ(fitted[1], rects[1]);
  EXPECT_EQ(fitted[3], (PixelRect{4, 30, 59 - kGroupBoxInsideUnits - 4, 10}));
  EXPECT_EQ(fitted[4], rects[4]);
}

// A label, radio button or check box shorter than the font's line grows to
// it downwards; taller ones and the other controls stay as they are.
TEST(FitTextHeightsTest, GrowsTextsToALine) {
  constexpr ControlSpec kControls[] = {
      {kNoId, ControlKind::kStatic, "label", 0, 0, 20, 19},
      {1100, ControlKind::kRadio, "radio", 0, 30, 20, 12},
      {1101, ControlKind::kCheckBox, "check", 0, 50, 20, 25},
      {kFileFieldId, ControlKind::kEdit, "", 30, 0, 40, 15},
      {kActionButtonId, ControlKind::kPushButton, "go", 30, 30, 20, 15},
  };
  const DialogSpec spec{"tall", 100, 100, kControls, {}, KeyboardStyle::kStandard, IconKind::kPicture, false, 1};
  const DialogBaseUnits base{4, 8};  // one unit, one pixel
  std::vector<PixelRect> rects;
  for (const ControlSpec& control : kControls) rects.push_back(ControlPixels(control, base));
  const std::vector<PixelRect> fitted = FitTextHeights(spec, rects, 20);
  EXPECT_EQ(fitted[0], (PixelRect{0, 0, 20, 20}));
  EXPECT_EQ(fitted[1], (PixelRect{0, 30, 20, 20}));
  for (size_t i = 2; i < rects.size(); ++i) EXPECT_EQ(fitted[i], rects[i]) << i;
}

// A label beside a field moves until the middles of their text lines meet;
// a label above its field and one beside nothing stay where they are.
TEST(LevelLabelsTest, MeetsTheFieldsText) {
  constexpr ControlSpec kControls[] = {
      {kNoId, ControlKind::kStatic, "beside", 0, 10, 20, 8},
      {kFileFieldId, ControlKind::kEdit, "", 30, 10, 40, 15},
      {kNoId, ControlKind::kStatic, "above", 0, 40, 20, 8},
      {1004, ControlKind::kEdit, "", 0, 50, 40, 15},
      {kNoId, ControlKind::kStatic, "alone", 0, 80, 20, 8},
      {kActionButtonId, ControlKind::kPushButton, "go", 30, 80, 20, 8},
  };
  const DialogSpec spec{"level", 100, 100, kControls, {}, KeyboardStyle::kStandard, IconKind::kPicture, false, 1};
  const DialogBaseUnits base{4, 8};  // one unit, one pixel
  std::vector<PixelRect> rects;
  for (const ControlSpec& control : kControls) rects.push_back(ControlPixels(control, base));
  const std::vector<int> centres = {4, 8, 4, 8, 4, 0};
  const std::vector<PixelRect> levelled = LevelLabels(spec, rects, centres);
  EXPECT_EQ(levelled[0], (PixelRect{0, 14, 20, 8}));  // text middle at 18, as the field's
  for (size_t i = 1; i < rects.size(); ++i) EXPECT_EQ(levelled[i], rects[i]) << i;
}

struct ScaleCase {
  int pixels, dpi, scaled;
};

class DpiScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(DpiScale, RoundsToTheNearestPixel) {
  EXPECT_EQ(ScaledForDpi(GetParam().pixels, GetParam().dpi), GetParam().scaled);
}

INSTANTIATE_TEST_SUITE_P(Table, DpiScale,
                         testing::Values(ScaleCase{100, 96, 100},   // the layout's own scale
                                         ScaleCase{7, 144, 11},     // 10.5: halves away from zero
                                         ScaleCase{10, 120, 13},    // 12.5
                                         ScaleCase{-3, 144, -5},    // -4.5
                                         ScaleCase{13, 192, 26},
                                         ScaleCase{392, 144, 588},  // picbake's width
                                         ScaleCase{0, 144, 0}));

// Edges are scaled, not sizes: controls that touched still touch, and one
// inside the window stays inside it.
TEST(DpiScaleTest, RectanglesKeepTheirNeighbours) {
  const PixelRect window{0, 0, 21, 31};
  const PixelRect left{0, 3, 7, 9};
  const PixelRect right{7, 3, 7, 9};
  const PixelRect last{14, 21, 7, 10};
  for (const int dpi : {120, 144, 168, 192}) {
    SCOPED_TRACE(dpi);
    EXPECT_EQ(ScaledForDpi(left, dpi).Right(), ScaledForDpi(right, dpi).x);
    EXPECT_TRUE(ScaledForDpi(window, dpi).Contains(ScaledForDpi(last, dpi)));
  }
  EXPECT_EQ(ScaledForDpi(left, 144), (PixelRect{0, 5, 11, 13}));    // edges at 4.5, 10.5 and 18
  EXPECT_EQ(ScaledForDpi(right, 144), (PixelRect{11, 5, 10, 13}));  // from 10.5 to 21
}

TEST(ProgressBarPositionTest, CutsAndKeepsWithinRange) {
  EXPECT_EQ(ProgressBarPosition(0.0), 0);
  EXPECT_EQ(ProgressBarPosition(12.34567), 1234);
  EXPECT_EQ(ProgressBarPosition(100.0), kProgressBarSteps);
  EXPECT_EQ(ProgressBarPosition(250.0), kProgressBarSteps);
  EXPECT_EQ(ProgressBarPosition(-3.0), 0);
}

TEST(DialogFrameTest, AFreshDialogIsSizedFromTheTable) {
  FakeUser user;
  auto dialog = user.Open(LongProgram());
  const DialogBaseUnits base = dialog->BaseUnits();
  EXPECT_GT(base.average_width, 0);
  EXPECT_EQ(dialog->ClientSize(), (PixelSize{HorizontalPixels(181, base), VerticalPixels(101, base)}));
  const std::optional<ControlView> browse = FindControl(dialog->Controls(), kBrowseButtonId);
  ASSERT_TRUE(browse);
  EXPECT_EQ(browse->rect, ControlPixels(kLongControls[1], base));
  EXPECT_FALSE(dialog->Resizable());
  EXPECT_EQ(dialog->Caption(), "longrun");
  EXPECT_TRUE(dialog->HasIcon());
}

TEST(DialogFrameTest, ProgressWindowShowsTheTable) {
  FakeUser user;
  auto dialog = user.Open(LongProgram());
  ASSERT_TRUE(dialog->Show());
  DialogPort& port = dialog->Core().Port();
  port.OpenProgressWindow();
  ASSERT_TRUE(dialog->ProgressShown());
  EXPECT_EQ(dialog->ProgressCaption(), "longrun");
  EXPECT_FALSE(dialog->ProgressResizable());
  EXPECT_EQ(dialog->ProgressText(), "");
  EXPECT_EQ(dialog->ProgressBarValue(), 0);
  const DialogBaseUnits base = dialog->ProgressBaseUnits();
  EXPECT_EQ(dialog->ProgressClientSize(),
            (PixelSize{HorizontalPixels(kProgressWidth, base), VerticalPixels(kProgressHeight, base)}));
  port.RefreshProgressWindow(ProgressText(2.0 / 3.0 * 100.0), 2.0 / 3.0 * 100.0);
  EXPECT_EQ(dialog->ProgressText(), "進行度66.6666%");
  EXPECT_EQ(dialog->ProgressBarValue(), 6666);
  port.RefreshProgressWindow(ProgressText(100.0), 100.0);
  EXPECT_EQ(dialog->ProgressText(), "進行度100.0000%");
  EXPECT_EQ(dialog->ProgressBarValue(), kProgressBarSteps);
  // The longest text and the button's label fit their controls; the bar
  // stands between them.
  const std::vector<ControlView> controls = dialog->ProgressControls();
  ASSERT_EQ(controls.size(), 3u);
  EXPECT_EQ(controls[1].rect, ControlPixels(kProgressBar, base));
  EXPECT_EQ(controls[2].text, "キャンセル");
  EXPECT_EQ(controls[2].rect, ControlPixels(kProgressControls[1], base));
  const std::vector<std::string> problems = LayoutProblems(controls, dialog->ProgressClientSize());
  EXPECT_TRUE(problems.empty()) << Joined(problems, "; ");
  port.CloseProgressWindow();
}

// Cancel, the close box and Escape remove the window and ask for a stop;
// the run's own closing does too.
class ProgressWindowCancels : public testing::TestWithParam<std::string> {};

TEST_P(ProgressWindowCancels, AndAsksForAStop) {
  const std::string how = GetParam();
  FakeUser user;
  auto dialog = user.Open(LongProgram());
  ASSERT_TRUE(dialog->Show());
  DialogPort& port = dialog->Core().Port();
  ProgressState& progress = dialog->Core().RunTool().progress;
  port.OpenProgressWindow();
  ASSERT_TRUE(dialog->ProgressShown());
  if (how == "cancel") dialog->ClickProgressCancel();
  if (how == "close") dialog->CloseProgressWindow();
  if (how == "escape") dialog->PressInProgressWindow(Key::kEscape);
  if (how == "finish") port.CloseProgressWindow();
  EXPECT_EQ(progress.cancel_requested, 1);
  EXPECT_FALSE(port.ProgressWindowOpen());
  EXPECT_FALSE(dialog->ProgressShown());
  dialog->Settle();
  port.RefreshProgressWindow("進行度1.0000%", 1.0);  // no window: nothing happens
  EXPECT_FALSE(dialog->ProgressShown());
  EXPECT_TRUE(dialog->IsShown());
}

INSTANTIATE_TEST_SUITE_P(Ways, ProgressWindowCancels, testing::Values("cancel", "close", "escape", "finish"));

// Every pump of the run below is a due checkpoint: the clock moves 150 ms a reading.
TEST(DialogFrameTest, RunRefreshesTheWindowAtCheckpoints) {
  FakeUser user;
  user.step_ms = 150;
  auto dialog = user.Open(LongProgram());
  std::vector<std::string> seen;
  user.on_pump = [&] { seen.push_back(dialog->ProgressText()); };
  dialog->Click(kActionButtonId);
  ASSERT_EQ(seen.size(), size_t(kUnits));
  EXPECT_EQ(seen.front(), "進行度0.0000%");
  EXPECT_EQ(seen.back(), "進行度90.0000%");
  EXPECT_EQ(user.LastText(), "終了しました");
  EXPECT_FALSE(dialog->ProgressShown());
  EXPECT_EQ(dialog->Core().RunTool().progress.job_busy, 0);
}

TEST(DialogFrameTest, FastRunNeverRefreshes) {
  FakeUser user;
  user.step_ms = 1;  // all units within 100 ms
  auto dialog = user.Open(LongProgram());
  dialog->Click(kActionButtonId);
  EXPECT_EQ(user.pumps, 0);
  EXPECT_EQ(user.LastText(), "終了しました");
}

// What the user does at the third checkpoint of a run, and what follows.
struct BusyCase {
  std::string action;
  std::string message;
  int units;
  bool dialog_ends;
};

class BusyBranches : public testing::TestWithParam<BusyCase> {};

TEST_P(BusyBranches, Follow) {
  const BusyCase& c = GetParam();
  CurrentFolderGuard keep_folder;
  TestFolder folder;
  FakeUser user;
  user.step_ms = 150;
  user.next_choice = NativePath(folder.path() / "clip0000.bmp");
  auto dialog = user.Open(LongProgram());
  ASSERT_TRUE(dialog->Show());
  bool window_removed = true;
  user.on_pump = [&] {
    if (user.pumps != 3) return;
    if (c.action == "convert") dialog->Click(kActionButtonId);
    if (c.action == "exit") dialog->Click(kExitButtonId);
    if (c.action == "close") dialog->Close();
    if (c.action == "cancel") dialog->ClickProgressCancel();
    if (c.action == "escape") dialog->Press(Key::kEscape);
    if (c.action == "enter") {
      dialog->Focus(kExitButtonId);
      dialog->Press(Key::kEnter);
    }
    if (c.action == "browse") dialog->Click(kBrowseButtonId);
    if (c.action == "exit" || c.action == "close" || c.action == "cancel") {
      window_removed = !dialog->ProgressShown();  // at once
    }
  };
  dialog->Click(kActionButtonId);
  EXPECT_TRUE(window_removed);
  EXPECT_EQ(g_units_done, c.units);
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.LastText(), c.message);
  EXPECT_EQ(user.messages[0].icon, MessageIcon::kNone);
  EXPECT_EQ(!dialog->IsShown(), c.dialog_ends);
  EXPECT_EQ(dialog->Core().RunsStarted(), 1);
  EXPECT_EQ(dialog->Core().RunTool().progress.job_busy, 0);
  if (c.action == "browse") {
    EXPECT_EQ(dialog->Core().FieldText(kFileFieldId), *user.next_choice);
  }
  if (c.dialog_ends) {
    EXPECT_EQ(dialog->Ending(), DialogResult::kRejected);
    return;
  }
  // Idle again: exit now ends the dialog.
  dialog->Click(kExitButtonId);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(dialog->Ending(), DialogResult::kAccepted);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, BusyBranches,
    testing::Values(BusyCase{"convert", "終了しました", kUnits, false},  // ignored
                    BusyCase{"exit", "中止しました", 4, false},          // cancels, the dialog stays
                    BusyCase{"close", "中止しました", 4, true},          // cancels, the dialog ends
                    BusyCase{"cancel", "中止しました", 4, false},        // the progress window's button
                    BusyCase{"escape", "終了しました", kUnits, false},   // nothing
                    BusyCase{"enter", "終了しました", kUnits, false},    // Enter on exit: nothing
                    BusyCase{"browse", "終了しました", kUnits, false}),  // allowed
    [](const testing::TestParamInfo<BusyCase>& info) { return info.param.action; });

// A dialog of the newer controls: check boxes, a field that overrides a
// group of radio buttons and a combo box, a folder field with its button.
constexpr int kCheckOff = 1100, kCheckOn = 1101, kRadioA = 1102, kRadioB = 1103, kOverridingField = 1104;
constexpr int kFolderField = 1105, kFolderButton = 1106, kOverriddenBox = 1107;
constexpr std::string_view kOverriddenItems[] = {"30", "なし"};
constexpr ControlSpec kNewerControls[] = {
    {kFileFieldId, ControlKind::kEdit, "", 10, 10, 100, 14},
    {kBrowseButtonId, ControlKind::kPushButton, "参照", 120, 10, 40, 14},
    {kCheckOff, ControlKind::kCheckBox, "使用", 10, 30, 60, 10},
    {kCheckOn, ControlKind::kCheckBox, "不使用", 80, 30, 60, 10, true},
    {kNoId, ControlKind::kGroupBox, "色作成", 10, 45, 80, 28},
    {kRadioA, ControlKind::kRadio, "A", 18, 59, 25, 10, true, {}, -1, {}, kOverridingField},
    {kRadioB, ControlKind::kRadio, "B", 50, 59, 25, 10, false, {}, -1, {}, kOverridingField},
    {kOverridingField, ControlKind::kEdit, "", 100, 50, 60, 14},
    {kOverriddenBox, ControlKind::kComboBox, "", 100, 70, 60, 40, false, kOverriddenItems, 0, {}, kOverridingField},
    {kFolderField, ControlKind::kEdit, "", 10, 90, 100, 14},
    {kFolderButton, ControlKind::kPushButton, "参照", 120, 90, 40, 14},
    {kActionButtonId, ControlKind::kPushButton, "変換", 10, 110, 40, 16},
    {kExitButtonId, ControlKind::kPushButton, "終了", 120, 110, 40, 16},
};
constexpr DialogSpec kNewerDialog = {
    .caption = "newer",
    .width = 170,
    .height = 132,
    .controls = kNewerControls,
    .filter = {"BMP File  （ *.bmp ）", "*.bmp", "bmp"},
    .keyboard = KeyboardStyle::kIgnoreEnterEscape,
    .icon = IconKind::kPicture,
    .long_runs = false,
    .work_capacity = 16,
    .folder_browse = {kFolderButton, kFolderField},
};

DialogProgram NewerProgram() { return {&kNewerDialog, [](const DialogFields&, Tool&) { return RunOutcome::kIgnored; }}; }

TEST(DialogFrameTest, CheckBoxesStartAsTheTableSaysToggleAndAreTabStops) {
  FakeUser user;
  auto dialog = user.Open(NewerProgram());
  ASSERT_TRUE(dialog->Show());
  DialogCore& core = dialog->Core();
  EXPECT_FALSE(core.IsChecked(kCheckOff));
  EXPECT_TRUE(core.IsChecked(kCheckOn));
  dialog->Click(kCheckOff);
  dialog->Click(kCheckOn);
  EXPECT_TRUE(core.IsChecked(kCheckOff));
  EXPECT_FALSE(core.IsChecked(kCheckOn));
  dialog->Click(kCheckOff);
  EXPECT_FALSE(core.IsChecked(kCheckOff));
  EXPECT_EQ(TabWalk(*dialog, 4), (std::vector<int>{kFileFieldId, kBrowseButtonId, kCheckOff, kCheckOn, kOverridingField}));
  CheckLayoutIsClean(NewerProgram());
}

// Typed or set, text in the field greys what it overrides; blanks alone do not.
TEST(DialogFrameTest, AFieldWithTextGreysTheControlsItOverrides) {
  FakeUser user;
  auto dialog = user.Open(NewerProgram());
  ASSERT_TRUE(dialog->Show());
  const int overridden[] = {kRadioA, kRadioB, kOverriddenBox};
  auto expect_enabled = [&](bool enabled, const char* after) {
    for (int id : overridden) EXPECT_EQ(dialog->IsEnabled(id), enabled) << id << " after " << after;
    EXPECT_TRUE(dialog->IsEnabled(kCheckOff)) << after;
    EXPECT_TRUE(dialog->IsEnabled(kOverridingField)) << after;
  };
  expect_enabled(true, "opening");
  dialog->Type(kOverridingField, "184x138");
  expect_enabled(false, "typing");
  dialog->Type(kOverridingField, "   ");
  expect_enabled(true, "typing blanks");
  dialog->SetText(kOverridingField, "64x48");
  expect_enabled(false, "setting");
  dialog->SetText(kOverridingField, "");
  expect_enabled(true, "clearing");
  EXPECT_TRUE(dialog->Core().IsChecked(kRadioA));  // the choice stays for when the field is empty again
}

// The folder button opens the chooser at the field's folder (the current
// folder while the field is empty) and puts the chosen folder in the field,
// whole; cancelling leaves the field and the current folder as they were.
TEST(DialogFrameTest, TheFolderButtonPutsTheChosenFolderInItsField) {
  CurrentFolderGuard keep_folder;
  TestFolder folder;
  std::filesystem::current_path(folder.path());
  FakeUser user;
  auto dialog = user.Open(NewerProgram());
  const std::string chosen = NativePath(folder.path() / "out");
  user.next_folder = chosen;
  dialog->Click(kFolderButton);
  ASSERT_EQ(user.folder_starts.size(), 1u);
  EXPECT_TRUE(std::filesystem::equivalent(Utf8Path(user.folder_starts[0]), folder.path())) << user.folder_starts[0];
  EXPECT_EQ(dialog->Core().FieldText(kFolderField), chosen);
  EXPECT_EQ(dialog->Core().FieldText(kFileFieldId), "");
  user.next_folder.reset();
  dialog->Click(kFolderButton);
  ASSERT_EQ(user.folder_starts.size(), 2u);
  EXPECT_EQ(user.folder_starts[1], chosen);
  EXPECT_EQ(dialog->Core().FieldText(kFolderField), chosen);
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), folder.path()));
  EXPECT_TRUE(user.filters_seen.empty());  // not the file chooser
}

// A combo box's items are shown in the dialog language, and typing an item
// as shown selects it.
TEST(DialogFrameTest, ComboItemsFollowTheDialogLanguage) {
  struct Case {
    MessageLanguage language;
    std::vector<std::string> items;
  } cases[] = {{MessageLanguage::kJapanese, {"30", "なし"}}, {MessageLanguage::kEnglish, {"30", "none"}}};
  for (const Case& c : cases) {
    DialogLanguageForTest language(c.language);
    FakeUser user;
    auto dialog = user.Open(NewerProgram());
    ASSERT_TRUE(dialog->Show());
    EXPECT_EQ(dialog->ComboItems(kOverriddenBox), c.items);
    EXPECT_EQ(dialog->Core().SelectedItem(kOverriddenBox), 0);
    dialog->Type(kOverriddenBox, c.items[1]);
    EXPECT_EQ(dialog->Core().SelectedItem(kOverriddenBox), 1) << c.items[1];
    dialog->Type(kOverriddenBox, "25");
    EXPECT_EQ(dialog->Core().SelectedItem(kOverriddenBox), -1);
    EXPECT_EQ(dialog->Core().FieldText(kOverriddenBox), "25");
  }
}

// The modal loop ends once the run has returned when the dialog is closed during it.
TEST(DialogFrameTest, ClosingDuringARunEndsTheModalLoopAfterTheRun) {
  FakeUser user;
  user.step_ms = 150;
  auto dialog = user.Open(LongProgram());
  user.on_pump = [&] {
    if (user.pumps == 2) dialog->Close();
  };
  EXPECT_EQ(dialog->RunModal([&] { dialog->Click(kActionButtonId); }), DialogResult::kRejected);
  EXPECT_EQ(user.LastText(), "中止しました");
  EXPECT_EQ(g_units_done, 3);
}

}  // namespace
}  // namespace shell
