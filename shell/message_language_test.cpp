#include "shell/message_language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "shell/output_guard.h"
#include "shell/progress.h"
#include "shell/whole_file.h"

namespace shell {
namespace {

TEST(LanguageFromEnvironment, ReadsTheVariablesAsGettextDoes) {
  using Variables = std::map<std::string, std::string>;
  struct Case {
    Variables variables;
    std::string_view system_locale;  // "" on POSIX systems; Windows: the display language
    MessageLanguage language;
  };
  const Case cases[] = {
      {{}, "", MessageLanguage::kJapanese},
      {{{"LANG", "C"}}, "", MessageLanguage::kJapanese},
      {{{"LANG", "C.UTF-8"}}, "", MessageLanguage::kJapanese},
      {{{"LANG", "POSIX"}}, "", MessageLanguage::kJapanese},
      {{{"LANG", "ja_JP.UTF-8"}}, "", MessageLanguage::kJapanese},
      {{{"LANG", "en_US.UTF-8"}}, "", MessageLanguage::kEnglish},
      {{{"LANG", "de_DE.UTF-8"}}, "", MessageLanguage::kEnglish},
      {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "", MessageLanguage::kEnglish},
      {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "ja_JP.UTF-8"}}, "", MessageLanguage::kJapanese},
      {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}}, "", MessageLanguage::kEnglish},  // empty counts as unset
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ja:en"}}, "", MessageLanguage::kJapanese},
      {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "en_GB:ja"}}, "", MessageLanguage::kEnglish},
      // Under the C locale gettext ignores LANGUAGE.
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "en"}}, "", MessageLanguage::kJapanese},
      {{{"LANGUAGE", "en"}}, "", MessageLanguage::kJapanese},
      // Windows: the display language when no variable names a locale ...
      {{}, "en", MessageLanguage::kEnglish},
      {{}, "ja", MessageLanguage::kJapanese},
      {{{"LANGUAGE", "en"}}, "ja", MessageLanguage::kEnglish},
      {{{"LANGUAGE", "ja"}}, "en", MessageLanguage::kJapanese},
      // ... and the variables before it when they are set.
      {{{"LANG", "C"}}, "en", MessageLanguage::kJapanese},
      {{{"LANG", "en_US.UTF-8"}}, "ja", MessageLanguage::kEnglish},
      {{{"LC_ALL", "ja_JP.UTF-8"}}, "en", MessageLanguage::kJapanese},
  };
  for (const Case& c : cases) {
    const EnvironmentReader read = [&c](const char* name) -> const char* {
      auto found = c.variables.find(name);
      return found == c.variables.end() ? nullptr : found->second.c_str();
    };
    std::string shown;
    for (const auto& [name, value] : c.variables) shown += name + "=" + value + " ";
    EXPECT_EQ(LanguageFromEnvironment(read, c.system_locale), c.language) << shown << "system " << c.system_locale;
  }
}

TEST(LocaleOfUiLanguage, JapaneseByItsPrimaryLanguageAndEnglishOtherwise) {
  const std::pair<uint16_t, std::string_view> cases[] = {
      {0x0411, "ja"},  // Japanese (Japan)
      {0x0011, "ja"},  // Japanese, no region
      {0x0409, "en"},  // English (United States)
      {0x0809, "en"},  // English (United Kingdom)
      {0x0407, "en"},  // German
      {0x0804, "en"},  // Chinese (PRC): shares no bits that would make it Japanese
      {0x0000, "en"},
  };
  for (const auto& [id, locale] : cases) EXPECT_EQ(LocaleOfUiLanguage(id), locale) << std::hex << id;
}

TEST(InLanguage, TranslatesFixedAndComposedTexts) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"このファイルは扱えません", "this file cannot be handled"},
      {"画像の大きさが範囲を超えています。２５６×２１２までにして下さい。", "the picture is too large; at most 256 x 212"},
      {"12コマ作成できました", "12 frames made"},
      {"1コマ作成できました", "1 frame made"},
      {"0コマ作成できました", "0 frames made"},
      {"300コマ作成できました（データが範囲を超えています）", "300 frames made (the data is beyond the range)"},
      {"書込エラー（データが範囲を超えています）", "write error (the data is beyond the range)"},
      {"出力ファイルが入力ファイルと同じです: shots/0000.S05", "an output file is an input file: shots/0000.S05"},
      // A path that happens to hold a percent sign or a catalogue's word stays as it is.
      {"出力ファイルが入力ファイルと同じです: 100%/終了", "an output file is an input file: 100%/終了"},
      {"進行度12.3456%", "progress 12.3456%"},
      {"残り 1:05", "1:05 left"},
      {"参照", "Browse"},
      // Several lines: each on its own (a message and the summary under it).
      {"終了しました\n\n12 frames in out/", "finished\n\n12 frames in out/"},
      // The count of a plural message is a number; anything else is not that message.
      {"多いコマ作成できました", "多いコマ作成できました"},
      // Unknown texts, and an unknown text under a known note.
      {"unknown text", "unknown text"},
      {"unknown text（データが範囲を超えています）", "unknown text (the data is beyond the range)"},
      {"コマ作成できました", "コマ作成できました"},  // a placeholder is never empty
      // A place before a known message: the message translated, the place kept.
      {"mov.bin byte 1,024: record of kept frame 3: 書込エラー", "mov.bin byte 1,024: record of kept frame 3: write error"},
      {"a/b: 出力ファイルが入力ファイルと同じです: c.bin", "a/b: an output file is an input file: c.bin"},
      {"out/x: 300コマ作成できました", "out/x: 300 frames made"},
      {"note: unknown: 書込エラーです", "note: unknown: 書込エラーです"},
      {"書込エラー: ", "書込エラー: "},
      // A known message with its reason after it, alone or after a place: the reason kept.
      {"ファイルが見つかりません (no such file)", "file not found (no such file)"},
      {"out/mov.bin: ファイルをオープンできません (not a regular file)", "out/mov.bin: cannot open the file (not a regular file)"},
      {"a: ファイルをオープンできません (a link (to b) that leads nowhere)",
       "a: cannot open the file (a link (to b) that leads nowhere)"},
      {"a: 書込エラーです (x)", "a: 書込エラーです (x)"},
      {"a: 書込エラー (x", "a: 書込エラー (x"},
      {"", ""},
  };
  for (const auto& [japanese, english] : cases) {
    EXPECT_EQ(InLanguage(japanese, MessageLanguage::kEnglish), english) << japanese;
    EXPECT_EQ(InLanguage(japanese, MessageLanguage::kJapanese), japanese);
  }
}

TEST(InLanguage, TheLongestFittingPatternWins) {
  const CatalogueEntry catalogue[] = {
      {"%sです", "it is %s", ""},
      {"%s円です", "it costs %s yen", ""},
      {"%s%%です", "it is %s percent", ""},
  };
  EXPECT_EQ(InLanguage("100円です", catalogue), "it costs 100 yen");
  EXPECT_EQ(InLanguage("50%です", catalogue), "it is 50 percent");
  EXPECT_EQ(InLanguage("晴れです", catalogue), "it is 晴れ");
}

// Every message the shell gives, and each in the catalogue, has an English
// form that keeps the catalogue's placeholder (the reverse check, against
// docs/messages.md, is message_language_docs_test).
TEST(EnglishCatalogue, EveryMessageHasAnEnglishFormWithItsPlaceholders) {
  const std::string_view shell_messages[] = {kFileNotFound, kCannotOpenFile, kNoMemory,   kReadError,
                                             kCannotCreateFile, kWriteError, kFileTooLarge, kCancelledMessage};
  for (std::string_view text : shell_messages) {
    const std::string english = EnglishMessage(text);
    EXPECT_NE(english, text);
    EXPECT_FALSE(english.empty()) << text;
  }
  EXPECT_EQ(EnglishMessage(OutputIsAnInputMessage("a/b.bin")), "an output file is an input file: a/b.bin");

  const auto placeholders = [](std::string_view text) {
    int count = 0;
    for (size_t at = text.find("%s"); at != text.npos; at = text.find("%s", at + 2)) ++count;
    return count;
  };
  ASSERT_FALSE(EnglishCatalogue().empty());
  for (const CatalogueEntry& entry : EnglishCatalogue()) {
    EXPECT_FALSE(entry.english.empty()) << entry.japanese;
    EXPECT_EQ(placeholders(entry.english), placeholders(entry.japanese)) << entry.japanese;
    if (!entry.english_plural.empty()) {
      EXPECT_EQ(placeholders(entry.english_plural), placeholders(entry.japanese)) << entry.japanese;
    }
    // No English form keeps a full-width character of the Japanese text.
    EXPECT_EQ(entry.english.find("\xEF\xBC"), entry.english.npos) << entry.english;
  }
}

TEST(DialogText, FollowsTheDialogLanguage) {
  EXPECT_EQ(DialogLanguage(), MessageLanguage::kJapanese);  // until a dialog program sets it
  EXPECT_EQ(DialogText("キャンセル"), "キャンセル");
  SetDialogLanguage(MessageLanguage::kEnglish);
  EXPECT_EQ(DialogText("キャンセル"), "Cancel");
  EXPECT_EQ(DialogText("進行度50.0000%"), "progress 50.0000%");
  SetDialogLanguage(MessageLanguage::kJapanese);
  EXPECT_EQ(DialogText("キャンセル"), "キャンセル");
}

}  // namespace
}  // namespace shell
