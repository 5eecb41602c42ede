#include "shell/message_language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace shell {
namespace {

TEST(LanguageFromEnvironment, ReadsTheVariablesAsGettextDoes) {
  using Variables = std::map<std::string, std::string>;
  struct Case {
    Variables variables;
    MessageLanguage language;
  };
  const Case cases[] = {
      {{}, MessageLanguage::kJapanese},
      {{{"LANG", "C"}}, MessageLanguage::kJapanese},
      {{{"LANG", "C.UTF-8"}}, MessageLanguage::kJapanese},
      {{{"LANG", "POSIX"}}, MessageLanguage::kJapanese},
      {{{"LANG", "ja_JP.UTF-8"}}, MessageLanguage::kJapanese},
      {{{"LANG", "en_US.UTF-8"}}, MessageLanguage::kEnglish},
      {{{"LANG", "de_DE.UTF-8"}}, MessageLanguage::kEnglish},
      {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, MessageLanguage::kEnglish},
      {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "ja_JP.UTF-8"}}, MessageLanguage::kJapanese},
      {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}}, MessageLanguage::kEnglish},  // empty counts as unset
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ja:en"}}, MessageLanguage::kJapanese},
      {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "en_GB:ja"}}, MessageLanguage::kEnglish},
      // Under the C locale gettext ignores LANGUAGE.
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "en"}}, MessageLanguage::kJapanese},
  };
  for (const Case& c : cases) {
    const EnvironmentReader read = [&c](const char* name) -> const char* {
      auto found = c.variables.find(name);
      return found == c.variables.end() ? nullptr : found->second.c_str();
    };
    std::string shown;
    for (const auto& [name, value] : c.variables) shown += name + "=" + value + " ";
    EXPECT_EQ(LanguageFromEnvironment(read), c.language) << shown;
  }
}

TEST(EnglishMessage, TranslatesFixedAndComposedTexts) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"このファイルは扱えません", "this file cannot be handled"},
      {"画像の大きさが範囲を超えています。２５６×２１２までにして下さい。", "the picture is too large; at most 256 x 212"},
      {"12コマ作成できました", "12 frames made"},
      {"1コマ作成できました", "1 frame made"},
      {"300コマ作成できました（データが範囲を超えています）", "300 frames made (the data is beyond the range)"},
      {"出力ファイルが入力ファイルと同じです: shots/0000.S05", "an output file is an input file: shots/0000.S05"},
      {"unknown text（データが範囲を超えています）", "unknown text（データが範囲を超えています）"},
      {"", ""},
  };
  for (const auto& [japanese, english] : cases) EXPECT_EQ(EnglishMessage(japanese), english) << japanese;
}

}  // namespace
}  // namespace shell
