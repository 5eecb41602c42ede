// The dialogs in the user's language, on the frame under test (Qt offscreen,
// or Win32 under Wine): with English every label, button, group box, the
// progress window, the message box and the tooltips are in English and still
// fit their controls; with Japanese they are the programs' own texts.
#include <gtest/gtest.h>

#include "bankcut/bankcut_controls.h"
#include "picbake/picbake_controls.h"
#include "reelmake/reelmake_controls.h"
#include "reelpack/reelpack_controls.h"
#include "shell/dialog/dialog_test_support.h"
#include "shell/message_language.h"
#include "tonecast/tonecast_controls.h"

namespace shell {
namespace {

RunOutcome NoRun(const DialogFields&, Tool&) { return RunOutcome::kIgnored; }

DialogProgram ProgramOf(const DialogSpec& spec) { return {&spec, NoRun}; }

// The table's texts of the statics, buttons, group boxes and radio buttons, as ControlTexts gives the frame's.
std::string TableTexts(const DialogSpec& spec) {
  std::vector<std::string> texts;
  for (const ControlSpec& control : spec.controls) {
    if (control.kind != ControlKind::kEdit && control.kind != ControlKind::kComboBox) texts.emplace_back(control.text);
  }
  return Joined(texts, "|");
}

TEST(DialogLanguage, PicbakeShowsItsOwnTextsInJapanese) {
  DialogLanguageForTest japanese(MessageLanguage::kJapanese);
  FakeUser user;
  auto dialog = user.Open(ProgramOf(picbake::kDialog));
  EXPECT_EQ(ControlTexts(*dialog), TableTexts(picbake::kDialog));
  EXPECT_EQ(ControlTexts(*dialog),
            "BMPファイル|参照|変換|終了|開始番号|終了番号|オフセット|中間色|不使用|使用|色作成|A|B|C|D|"
            "連続画像判定（数値差判定）|0|1|2|∞");
}

TEST(DialogLanguage, PicbakeShowsEnglishTextsInEnglish) {
  DialogLanguageForTest english(MessageLanguage::kEnglish);
  FakeUser user;
  auto dialog = user.Open(ProgramOf(picbake::kDialog));
  EXPECT_EQ(ControlTexts(*dialog),
            "BMP file|Browse|Convert|Exit|Start no.|End no.|Offset|Blending|Off|On|Colours|A|B|C|D|"
            "Scene limit (frame difference)|0|1|2|∞");
  EXPECT_EQ(dialog->Caption(), "picbake");
}

// The English texts are longer than the Japanese ones the controls were
// laid out for: each must still fit, without overlaps.
TEST(DialogLanguage, EnglishTextsFitTheirControls) {
  DialogLanguageForTest english(MessageLanguage::kEnglish);
  for (const DialogSpec* spec :
       {&picbake::kDialog, &reelpack::kDialog, &tonecast::kDialog, &bankcut::kDialog, &reelmake::kDialog}) {
    SCOPED_TRACE(std::string(spec->caption));
    CheckLayoutIsClean(ProgramOf(*spec));
  }
}

// What the user sets in a dialog: the file field, the browse buttons, the
// edit fields, radio buttons, check boxes and combo boxes.
bool IsSetting(const DialogSpec& spec, const ControlSpec& control) {
  return control.id == kBrowseButtonId || (control.id != kNoId && control.id == spec.folder_browse.button) ||
         control.kind == ControlKind::kEdit || control.kind == ControlKind::kRadio ||
         control.kind == ControlKind::kComboBox || control.kind == ControlKind::kCheckBox;
}

// Every setting of every program's table has a tooltip: the program's own
// Japanese sentence in the table, its English form from the catalogue, and
// the frame shows the one of the dialogs' language.
TEST(DialogLanguage, EverySettingHasATooltipInBothLanguages) {
  const DialogSpec* const specs[] = {&picbake::kDialog, &reelpack::kDialog, &tonecast::kDialog, &bankcut::kDialog,
                                     &reelmake::kDialog};
  for (const DialogSpec* spec : specs) {
    for (const ControlSpec& control : spec->controls) {
      if (!IsSetting(*spec, control)) continue;
      SCOPED_TRACE(std::string(spec->caption) + " control " + std::to_string(control.id));
      EXPECT_FALSE(control.tooltip.empty());
      EXPECT_FALSE(IsAscii(control.tooltip)) << control.tooltip;
      const std::string english = InLanguage(control.tooltip, MessageLanguage::kEnglish);
      EXPECT_NE(english, control.tooltip);
      EXPECT_TRUE(IsAscii(english)) << english;
    }
    for (const MessageLanguage asked : {MessageLanguage::kJapanese, MessageLanguage::kEnglish}) {
      DialogLanguageForTest language(asked);
      FakeUser user;
      auto dialog = user.Open(ProgramOf(*spec));
      const std::vector<ControlView> views = dialog->Controls();
      for (const ControlSpec& control : spec->controls) {
        if (!IsSetting(*spec, control)) continue;
        const std::optional<ControlView> view = FindControl(views, control.id);
        ASSERT_TRUE(view) << spec->caption << " control " << control.id;
        EXPECT_EQ(view->tooltip, InLanguage(control.tooltip, asked)) << spec->caption << " control " << control.id;
      }
    }
  }
}

TEST(DialogLanguage, ProgressWindowInEnglish) {
  DialogLanguageForTest english(MessageLanguage::kEnglish);
  FakeUser user;
  auto dialog = user.Open(ProgramOf(picbake::kDialog));
  ASSERT_TRUE(dialog->Show());
  dialog->Core().Port().OpenProgressWindow();
  dialog->Core().Port().RefreshProgressWindow("進行度12.5000%", 12.5);
  dialog->Settle();
  ASSERT_TRUE(dialog->ProgressShown());
  EXPECT_EQ(dialog->ProgressText(), "progress 12.5000%");
  bool cancel_seen = false;
  for (const ControlView& control : dialog->ProgressControls()) {
    if (control.kind == ControlKind::kPushButton) {
      EXPECT_EQ(control.text, "Cancel");
      cancel_seen = true;
    }
  }
  EXPECT_TRUE(cancel_seen);
  dialog->Core().Port().CloseProgressWindow();
  dialog->Settle();
}

// The message box of a run: what the frame is asked to show.
class RecordingFrame : public DialogFrame {
 public:
  std::string ControlText(int) const override { return {}; }
  void SetControlText(int, std::string_view) override {}
  bool IsChecked(int) const override { return false; }
  void SetControlEnabled(int, bool) override {}
  void EndDialog(DialogResult) override {}
  std::optional<std::string> ChooseFile(const BrowseFilter&) override { return std::nullopt; }
  std::optional<std::string> ChooseFolder(std::string_view) override { return std::nullopt; }
  void ShowMessageBox(std::string_view caption, std::string_view text, MessageIcon) override {
    caption_ = caption;
    text_ = text;
  }
  void OpenProgressWindow() override {}
  void SetProgress(std::string_view, double) override {}
  void RemoveProgressWindow() override {}
  void PumpPendingEvents() override {}

  std::string caption_, text_;
};

TEST(DialogLanguage, MessageBoxFollowsTheLanguageAndKeepsTheDetail) {
  const MessageDetail detail{"shots/clip0200.bmp", "32 bits per pixel; 24 needed"};
  struct Case {
    MessageLanguage language;
    std::string_view text;
  };
  const Case cases[] = {
      {MessageLanguage::kJapanese, "このファイルは扱えません\nshots/clip0200.bmp: 32 bits per pixel; 24 needed"},
      {MessageLanguage::kEnglish, "this file cannot be handled\nshots/clip0200.bmp: 32 bits per pixel; 24 needed"},
  };
  for (const Case& c : cases) {
    DialogLanguageForTest language(c.language);
    RecordingFrame frame;
    DialogPort port("picbake", PortHooks{}, frame);
    port.ShowMessage("このファイルは扱えません", MessageIcon::kWarning, detail);
    EXPECT_EQ(frame.caption_, "picbake");
    EXPECT_EQ(frame.text_, c.text);
  }
}

// A program's rewording comes after the translation, so the catalogue still
// knows the text, and reaches the detail's reason too.
TEST(DialogLanguage, AProgramsRewordingFollowsTheTranslation) {
  const Rewording reword = [](std::string_view text) {
    std::string reworded(text);
    for (size_t at = reworded.find("file"); at != std::string::npos; at = reworded.find("file", at + 5)) {
      reworded.replace(at, 4, "FILE!");
    }
    return reworded;
  };
  DialogLanguageForTest english(MessageLanguage::kEnglish);
  RecordingFrame frame;
  DialogPort port("reelmake", PortHooks{}, frame, reword);
  port.ShowMessage("このファイルは扱えません", MessageIcon::kWarning, {"clip.mkv", "not a file"});
  EXPECT_EQ(frame.text_, "this FILE! cannot be handled\nclip.mkv: not a FILE!");
}

}  // namespace
}  // namespace shell
