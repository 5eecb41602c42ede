// The reelmake dialog on the frame under test: its layout, a run from a video
// chosen with the browse button to the pieces, what its fields, buttons and
// lists are read as, the checks of its fields, the size field greying what it
// overrides, the folder button, its texts naming its fields and a cancel
// from the progress window.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "reelmake/reelmake_controls.h"
#include "reelmake/reelmake_dialog.h"
#include "reelmake/test_clips.h"
#include "reelmake/test_programs.h"
#include "shell/dialog/dialog_test_support.h"
#include "shell/program_files.h"
#include "shell/path_text.h"
#include "shell/test_folder.h"
#include "shell/test_language.h"

namespace reelmake {
namespace {

namespace fs = std::filesystem;
using shell::FakeUser;
using shell::MessageIcon;

// Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed write is
// therefore reported, but the calling test goes on.
std::string WriteClip(const shell::TestFolder& folder) {
  const std::string path = folder / "clip.mkv";
  EXPECT_EQ(samplegen::WriteVideoClip(path, test::OrdinaryClip(64, 36, 12, 400)), "");
  return path;
}

// The defaults are checked twice: control by control, then by reading the untouched dialog and
// comparing the result with a default MakeSettings. A default changed in the control table but not
// in MakeSettings, or the other way round, fails here.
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
  // The second button of the group, which kSceneLimits turns into a limit of 1.
  EXPECT_TRUE(core.IsChecked(kSceneLimit0 + 1));
  // The third item, read as level 3. The comparison with defaults.level further down ties this to
  // the command line's default.
  EXPECT_EQ(core.SelectedItem(kOptimisationBox), 2);
  EXPECT_EQ(core.SelectedItem(kRateBox), kRateDefaultItem);
  EXPECT_EQ(core.FieldText(kRateBox), "15");
  EXPECT_TRUE(core.IsChecked(kPlaceCentre));
  EXPECT_EQ(core.FieldText(kAudioField), "");
  EXPECT_EQ(core.SelectedItem(kVolumeBox), kVolumePeakItem);
  EXPECT_FALSE(core.IsChecked(kKeepPreviews));
  EXPECT_FALSE(core.IsChecked(kKeepPictures));
  for (int id : {kFitContain, kFitContain + 1, kFitStretch, kRateBox}) EXPECT_TRUE(dialog->IsEnabled(id)) << id;
  // The fresh dialog reads as the command line's defaults.
  MakeSettings settings;
  // Needed because ReadDialogSettings returns before the other fields when no video is named. The
  // name alone is enough: reading the settings does not open the file.
  dialog->SetText(shell::kFileFieldId, "clip.mkv");
  EXPECT_EQ(ReadDialogSettings(core, settings), "");
  const MakeSettings defaults;
  EXPECT_EQ(settings.fit, defaults.fit);
  EXPECT_EQ(settings.rate, defaults.rate);
  EXPECT_EQ(settings.place, defaults.place);
  EXPECT_EQ(settings.audio_track, defaults.audio_track);
  EXPECT_EQ(settings.volume, defaults.volume);
  EXPECT_EQ(settings.keep_previews, defaults.keep_previews);
  EXPECT_EQ(settings.keep_pictures, defaults.keep_pictures);
  EXPECT_EQ(settings.level, defaults.level);
}

// Tab reaches every field, button, list and check box, top to bottom.
TEST(ReelmakeDialogTest, TabWalksTheTable) {
  // The list ends with the field it starts with, so the walk is expected to come round. Its order
  // is the expected tab order, and a new tab stop needs its place here.
  shell::CheckTabWalk(DialogProgram(), {shell::kFileFieldId, shell::kBrowseButtonId, shell::kActionButtonId,
                                        shell::kExitButtonId, kOutputField, kOutputBrowse, kSizeField, kStartField,
                                        kDurationField, kOptimisationBox, kRateBox, kVolumeBox, kAudioField,
                                        kKeepPreviews, kKeepPictures, shell::kFileFieldId});
}

TEST(ReelmakeDialogTest, TooltipsExplainTheSettings) {
  shell::CheckTooltipsExplain(DialogProgram(), {shell::kFileFieldId, shell::kBrowseButtonId, kOutputField,
                                                kOutputBrowse, kSizeField, kRateBox, kPlaceCentre, kPlaceRight,
                                                kAudioField, kVolumeBox, kKeepPreviews, kKeepPictures});
}

// What the user does to the new settings, and what the run is given.
TEST(ReelmakeDialogTest, TheSettingsAreReadAsTheDialogShowsThem) {
  // act works the controls as a user would, and check sees only the settings read afterwards. A
  // case therefore covers the way from control to setting without making a movie.
  struct Case {
    const char* what;
    std::function<void(shell::DialogDriver&)> act;
    std::function<void(const MakeSettings&)> check;
  };
  // Each case looks only at the settings it is about. The blanks around the track number in " 2 "
  // are there to show that the field is trimmed before the number is read.
  const Case cases[] = {
      {"a rate typed", [](shell::DialogDriver& d) { d.Type(kRateBox, "20"); },
       [](const MakeSettings& s) { EXPECT_EQ(s.rate, 20); }},
      {"a rate picked", [](shell::DialogDriver& d) { d.Type(kRateBox, "30"); },
       [](const MakeSettings& s) { EXPECT_EQ(s.rate, 30); }},
      {"no rate", [](shell::DialogDriver& d) { d.Type(kRateBox, "指定なし"); },
       [](const MakeSettings& s) { EXPECT_EQ(s.rate, 0); }},
      {"a size", [](shell::DialogDriver& d) { d.Type(kSizeField, "184x138"); },
       [](const MakeSettings& s) {
         // The contain button is still checked here, so kForced shows that the typed size wins
         // over it.
         EXPECT_EQ(s.fit, Fit::kForced);
         EXPECT_EQ(s.forced_width, 184);
         EXPECT_EQ(s.forced_height, 138);
       }},
      {"a size with a rate that does not count",
       [](shell::DialogDriver& d) {
         // Alone, "fast" would be refused as a rate. With a size typed as well the rate is not
         // read, so the loop's check for an empty problem still passes.
         d.Type(kRateBox, "fast");
         d.Type(kSizeField, "128x72");
       },
       [](const MakeSettings& s) { EXPECT_EQ(s.fit, Fit::kForced); }},
      {"against the right edge", [](shell::DialogDriver& d) { d.Click(kPlaceRight); },
       [](const MakeSettings& s) { EXPECT_EQ(s.place, Place::kRight); }},
      {"the second track", [](shell::DialogDriver& d) { d.Type(kAudioField, " 2 "); },
       [](const MakeSettings& s) { EXPECT_EQ(s.audio_track, 2); }},
      {"the level kept", [](shell::DialogDriver& d) { d.Type(kVolumeBox, "そのまま"); },
       [](const MakeSettings& s) { EXPECT_EQ(s.volume, Volume::kKeep); }},
      {"a gain", [](shell::DialogDriver& d) { d.Type(kVolumeBox, "-6"); },
       [](const MakeSettings& s) {
         EXPECT_EQ(s.volume, Volume::kGain);
         EXPECT_EQ(s.volume_db, -6);
       }},
      {"a gain with its unit", [](shell::DialogDriver& d) { d.Type(kVolumeBox, "+2.5 dB"); },
       [](const MakeSettings& s) {
         // The unit, the blank before it and the plus sign are all removed before the number is
         // parsed. 2.5 has an exact binary form, so comparing for equality works.
         EXPECT_EQ(s.volume, Volume::kGain);
         EXPECT_EQ(s.volume_db, 2.5);
       }},
      {"both kept",
       [](shell::DialogDriver& d) {
         d.Click(kKeepPreviews);
         d.Click(kKeepPictures);
       },
       [](const MakeSettings& s) {
         EXPECT_TRUE(s.keep_previews);
         EXPECT_TRUE(s.keep_pictures);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new user and dialog for each case, so that a size or rate typed in one cannot affect the
    // next.
    FakeUser user;
    auto dialog = user.Open(DialogProgram());
    ASSERT_TRUE(dialog->Show());
    dialog->SetText(shell::kFileFieldId, "clip.mkv");
    c.act(*dialog);
    MakeSettings settings;
    EXPECT_EQ(ReadDialogSettings(dialog->Core(), settings), "");
    c.check(settings);
  }
}

// A size typed in its field greys the fit buttons and the frame rate, which
// it overrides, and they come back when the field is emptied.
TEST(ReelmakeDialogTest, ASizeGreysTheChoicesItOverrides) {
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  ASSERT_TRUE(dialog->Show());
  // These are the controls whose values a forced size makes meaningless: ReadDialogSettings
  // replaces the fit and skips the rate.
  const int overridden[] = {kFitContain, kFitContain + 1, kFitStretch, kRateBox};
  dialog->Type(kSizeField, "184x138");
  for (int id : overridden) EXPECT_FALSE(dialog->IsEnabled(id)) << id;
  // Times, place and volume are read with a forced size too, so greying them would hide settings
  // that still count.
  for (int id : {kStartField, kDurationField, kPlaceCentre, kVolumeBox}) EXPECT_TRUE(dialog->IsEnabled(id)) << id;
  // Emptying the field must undo the greying in the same open dialog, not just in a new one.
  dialog->Type(kSizeField, "");
  for (int id : overridden) EXPECT_TRUE(dialog->IsEnabled(id)) << id;
}

// The folder button fills the output folder, which the run then uses.
TEST(ReelmakeDialogTest, TheOutputFolderCanBeChosenWithItsButton) {
  shell::TestFolder folder;
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  const std::string chosen = shell::NativePath(folder.path() / "movies");
  // The answer has to be set before the click, because the button asks for the folder while it is
  // being handled. The folder itself is never created, as only its name is read.
  user.next_folder = chosen;
  dialog->Click(kOutputBrowse);
  EXPECT_EQ(dialog->Core().FieldText(kOutputField), chosen);
  dialog->SetText(shell::kFileFieldId, "clip.mkv");
  MakeSettings settings;
  EXPECT_EQ(ReadDialogSettings(dialog->Core(), settings), "");
  // The video's own folder is used only when the field is empty, so the chosen one must come
  // through unchanged.
  EXPECT_EQ(settings.output_folder, chosen);
}

// The file-open dialog's filter reads in the dialog's language.
TEST(ReelmakeDialogTest, TheFileFilterFollowsTheLanguage) {
  for (const auto& [language, filter] : {std::pair{shell::MessageLanguage::kJapanese, "動画ファイル  （ *.* ）"},
                                         std::pair{shell::MessageLanguage::kEnglish, "Video file  ( *.* )"}}) {
    // Declared before the dialog is opened, so that the dialog is built and used in this language.
    // It ends with each turn of the loop.
    shell::DialogLanguageForTest asked(language);
    FakeUser user;
    auto dialog = user.Open(DialogProgram());
    dialog->Click(shell::kBrowseButtonId);
    // Comparing the whole list also checks that one click asks for a file exactly once.
    EXPECT_EQ(user.filters_seen, std::vector<std::string>{filter});
  }
}

TEST(ReelmakeDialogTest, AVideoChosenWithBrowseBecomesThePiecesBesideIt) {
  shell::TestFolder folder;
  const std::string clip = WriteClip(folder);
  // reelplay on the PATH, found as the command line finds it: the message
  // says how to watch the movie with it.
  test::WriteProgram(folder.path() / "bin" / shell::PathFromUtf8("reelplay" + std::string(shell::kProgramSuffix)));
  // Puts the test's bin folder on the search path, and has to live until the run is over because
  // the search is made when the action button is pressed.
  const test::SearchPathForTest path(shell::Utf8FromPath(folder.path() / "bin"));
  FakeUser user;
  auto dialog = user.Open(DialogProgram());
  ASSERT_TRUE(dialog->Show());
  // Prepared before the click, which takes it as the user's answer.
  user.next_choice = shell::NativePath(fs::path(clip));
  dialog->Click(shell::kBrowseButtonId);
  dialog->SetText(kDurationField, "0.2");
  // The run is worked through inside this call, so the message and the files can be checked as
  // soon as it returns.
  dialog->Click(shell::kActionButtonId);
  // An assertion, since the following lines read messages[0] and would go beyond an empty list.
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].caption, "reelmake");
  // Searching backwards from position 0 can only match at the start, so a result of 0 means that
  // the text begins with these words.
  EXPECT_EQ(user.messages[0].text.rfind("終了しました", 0), 0u) << user.messages[0].text;
  // The 64 by 36 clip has the shape of 256 by 144, four times as large each way, so containing it
  // keeps the proportions and fills the full width.
  EXPECT_NE(user.messages[0].text.find("256 x 144"), std::string::npos) << user.messages[0].text;
  EXPECT_NE(user.messages[0].text.find("見るには      "), std::string::npos) << user.messages[0].text;
  EXPECT_EQ(user.messages[0].text.find("reelmake の隣にありません"), std::string::npos) << user.messages[0].text;
  // The output field was left empty, so the pieces belong in the video's folder.
  EXPECT_TRUE(fs::exists(folder.path() / "movie" / "mov00.BIN"));
  // Both sides of the end are checked: 0005 has to exist and 0006 must not, which catches a run
  // that makes too few or too many.
  EXPECT_TRUE(fs::exists(folder.path() / "screens" / "0005.S05"));
  EXPECT_FALSE(fs::exists(folder.path() / "screens" / "0006.S05"));
  EXPECT_FALSE(fs::exists(folder.path() / "screens" / "TES_0000.bmp"));  // previews only when asked for
  EXPECT_FALSE(dialog->ProgressShown());
}

TEST(ReelmakeDialogTest, BadFieldsAreRefusedWithAWarning) {
  shell::TestFolder folder;
  const std::string clip = WriteClip(folder);
  // All rows but one are refused while the fields are read. "missing.mkv" passes there, since
  // reading does not look at the disk, and is refused by the run itself. 250 fails as a width
  // because the nearest multiples of 4 are 248 and 252. "+-3" has its plus removed by ReadGainDb,
  // which must then refuse the minus instead of reading -3.
  struct Case {
    const char* video;
    int field;
    const char* text;
    const char* says;
  } cases[] = {
      {"", kStartField, "0", "動画ファイル"},
      {"clip.mkv", kStartField, "soon", "not a time"},
      {"clip.mkv", kSizeField, "250x100", "横幅は 4 の倍数で 16〜256"},
      {"clip.mkv", kDurationField, "1:99", "長さ: \"1:99\" is not a time"},
      {"missing.mkv", kStartField, "0", "ファイルが見つかりません"},
      {"clip.mkv", kRateBox, "31", "毎秒コマ数には 1～30 の整数か 指定なし を指定して下さい"},
      {"clip.mkv", kRateBox, "", "毎秒コマ数には"},
      {"clip.mkv", kAudioField, "0", "音声トラックには 1～99 の番号"},
      {"clip.mkv", kAudioField, "two", "音声トラックには"},
      {"clip.mkv", kVolumeBox, "loud", "音量には ピーク、そのまま"},
      {"clip.mkv", kVolumeBox, "61", "音量には"},
      {"clip.mkv", kVolumeBox, "+-3", "音量には"},
  };
  for (const Case& c : cases) {
    FakeUser user;
    auto dialog = user.Open(DialogProgram());
    // An empty name is passed on as it is. Joined to the folder it would no longer be empty, and
    // the check for a missing video would not be reached.
    dialog->SetText(shell::kFileFieldId, *c.video == '\0' ? "" : folder / c.video);
    // Only this field differs from the defaults, so the warning can be traced to it.
    dialog->Type(c.field, c.text);
    dialog->Click(shell::kActionButtonId);
    ASSERT_EQ(user.messages.size(), 1u) << c.text;
    EXPECT_NE(user.messages[0].text.find(c.says), std::string::npos) << c.text << ": " << user.messages[0].text;
    EXPECT_EQ(user.messages[0].icon, MessageIcon::kWarning) << c.text;
    // A refused press must leave nothing behind, so the folder for the pieces must not even be
    // created.
    EXPECT_FALSE(fs::exists(folder.path() / "movie")) << c.text;
  }
}

// The dialog's messages name its fields, in its language, where the run's
// texts name the command line's options.
TEST(ReelmakeDialogTest, ItsMessagesNameItsFieldsNotOptions) {
  shell::TestFolder folder;
  const std::string clip = WriteClip(folder);
  // Two pictures five minutes apart: longer than a movie holds.
  const std::string long_clip = folder / "long.mkv";
  // The times are in milliseconds: 300000 is 300 seconds, or five minutes. Without this file the
  // first two cases would meet a different message, hence the assertion.
  ASSERT_EQ(samplegen::WriteVideoClip(long_clip, test::GreyClip(32, 18, {0, 300000})), "");
  // The long clip gives a text naming two options, checked in both languages. A start at 9 seconds
  // lies beyond the short clip and comes back as 0:09.0 behind the field's name. The size "100" is
  // refused while the fields are read, so texts from before the run are covered too.
  struct Case {
    shell::MessageLanguage language;
    std::string video;
    int field;
    const char* text;
    std::vector<std::string> says;
  } cases[] = {
      {shell::MessageLanguage::kJapanese, long_clip, kStartField, "0", {"「開始時刻」", "「長さ」"}},
      {shell::MessageLanguage::kEnglish, long_clip, kStartField, "0", {"\"Start\"", "\"Length\""}},
      {shell::MessageLanguage::kJapanese, clip, kStartField, "9", {"「開始時刻」 0:09.0"}},
      {shell::MessageLanguage::kJapanese, clip, kSizeField, "100", {"「大きさ指定」"}},
  };
  for (const Case& c : cases) {
    // Set before the dialog is opened and kept until the message is checked, since QuotedField
    // picks both the label and the quotation marks by the language.
    shell::DialogLanguageForTest language(c.language);
    FakeUser user;
    auto dialog = user.Open(DialogProgram());
    dialog->SetText(shell::kFileFieldId, c.video);
    dialog->SetText(c.field, c.text);
    dialog->Click(shell::kActionButtonId);
    ASSERT_EQ(user.messages.size(), 1u) << c.text;
    const std::string& text = user.messages[0].text;
    for (const std::string& part : c.says) EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    // Finds an option that has no row in kFieldsOfOptions, which the parts listed above would not
    // reveal.
    EXPECT_EQ(text.find("--"), std::string::npos) << text;
  }
  // Every option the run's texts may name; one that only starts like one stays.
  EXPECT_EQ(NamedByFields("choose a part with --start and --duration, e.g. --start 0 --duration 4:00"),
            "choose a part with 「開始時刻」 and 「長さ」, e.g. 「開始時刻」 0 「長さ」 4:00");
  // The longer rows have already taken "--fit cover" and "--fit stretch" when "--fit" alone is
  // applied, so only the last one becomes the group's name. The word "contain" stays because it
  // does not directly follow the option.
  EXPECT_EQ(NamedByFields("use --fit cover, --fit stretch or --size; --fit takes contain"),
            "use 「画面を埋める」, 「引き伸ばす」 or 「大きさ指定」; 「画像の大きさ」 takes contain");
  // A comma ends an option's name, so "--volume," is replaced. In "--started" the letter after
  // "--start" continues the word and the text is left alone.
  EXPECT_EQ(NamedByFields("--audio 1 to 3, a smaller --volume, --rate off, --output-dir, --started"),
            "「音声トラック」 1 to 3, a smaller 「音量」, 「毎秒コマ数」 「指定なし」, 「出力フォルダ」, --started");
}

TEST(ReelmakeDialogTest, CancelInTheProgressWindowLeavesNoPieces) {
  shell::TestFolder folder;
  const std::string clip = WriteClip(folder);
  FakeUser user;
  user.step_ms = 150;  // every checkpoint acts
  auto dialog = user.Open(DialogProgram());
  ASSERT_TRUE(dialog->Show());
  dialog->SetText(shell::kFileFieldId, clip);
  // Pressing the action button does not return until the run ends, so the cancel has to come from
  // this hook. It is set after Open because it uses dialog, which it holds by reference.
  user.on_pump = [&] {
    // Comparing for equality presses cancel once, at the third pump, when the run is already under
    // way.
    if (user.pumps == 3) dialog->ClickProgressCancel();
  };
  dialog->Click(shell::kActionButtonId);
  ASSERT_EQ(user.messages.size(), 1u);
  // The whole text is compared: a cancelled run says only this, with no summary.
  EXPECT_EQ(user.messages[0].text, "中止しました");
  EXPECT_FALSE(fs::exists(folder.path() / "movie"));
  EXPECT_FALSE(fs::exists(folder.path() / "screens"));
  // The work files' names begin with ".reelmake-". They would lie beside the output, so the test's
  // folder is searched for leftovers as well as for the two result folders.
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    EXPECT_NE(entry.path().filename().string().rfind(".reelmake-", 0), 0u) << entry.path();
  }
}

}  // namespace
}  // namespace reelmake
