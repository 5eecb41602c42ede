#include "shell/command_line_text.h"

#include <gtest/gtest.h>

#include <string>

namespace shell {
namespace {

// A small catalogue: a text of several fillings, one that counts and the
// paragraphs of a help.
constexpr CatalogueEntry kCatalogue[] = {
    {"%s は %s から %s まで", "%s goes from %s to %s", ""},
    {"%s 個を %s に", "%s piece in %s", "%s pieces in %s"},
    {"進行度%s%%", "progress %s%%", ""},
    {"使い方: demo\n", "usage: demo\n", "", kHelpContext},
    {"説明の一行目\n説明の二行目\n", "first line\nsecond line\n", "", kHelpContext},
    {"最後", "the end", "", kHelpContext},
    {"使い方: demo\n", "not help: a message", ""},
};

TEST(TextIn, FillsTheCatalogueFormInOrder) {
  struct Case {
    std::string_view format;
    std::initializer_list<std::string_view> fillings;
    std::string english;
  };
  const Case cases[] = {
      {"%s は %s から %s まで", {"--end", "0", "9"}, "--end goes from 0 to 9"},
      {"%s は %s から %s まで", {"--end"}, "--end goes from  to "},  // a missing filling is left empty
      {"%s は %s から %s まで", {"a", "b", "c", "d"}, "a goes from b to c"},
      {"進行度%s%%", {"40"}, "progress 40%"},
      {"知らない %s", {"x"}, "知らない x"},  // not in the catalogue: the text itself
      {"使い方: demo\n", {}, "not help: a message"},  // a help paragraph is not a message
      {"%s", {"%s %%"}, "%s %%"},  // fillings are taken as they are
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextIn(kCatalogue, c.format, c.fillings), c.english) << c.format;
  }
  EXPECT_EQ(TextIn(MessageLanguage::kJapanese, "%s は %s から %s まで", {"--end", "0", "9"}), "--end は 0 から 9 まで");
  EXPECT_EQ(TextIn(MessageLanguage::kJapanese, "進行度%s%%", {"40"}), "進行度40%");
}

TEST(CountIn, TheCountChoosesTheEnglishForm) {
  const std::pair<int64_t, std::string> cases[] = {{1, "1 piece in out"}, {0, "0 pieces in out"}, {2, "2 pieces in out"}};
  for (const auto& [count, english] : cases) {
    const std::string number = std::to_string(count);
    EXPECT_EQ(CountIn(kCatalogue, "%s 個を %s に", count, {number, "out"}), english);
    EXPECT_EQ(CountIn(MessageLanguage::kJapanese, "%s 個を %s に", count, {number, "out"}), number + " 個を out に");
  }
  // A text without plural forms has one form for every count.
  EXPECT_EQ(CountIn(kCatalogue, "進行度%s%%", 2, {"2"}), "progress 2%");
}

TEST(HelpIn, TranslatesParagraphByParagraph) {
  const std::pair<std::string_view, std::string> cases[] = {
      {"使い方: demo\n\n説明の一行目\n説明の二行目\n", "usage: demo\n\nfirst line\nsecond line\n"},
      {"使い方: demo\n\n知らない段落\n\n説明の一行目\n説明の二行目\n",
       "usage: demo\n\n知らない段落\n\nfirst line\nsecond line\n"},  // a paragraph the catalogue lacks stays
      {"使い方: demo\n\n最後", "usage: demo\n\nthe end"},
      {"説明の一行目\n", "説明の一行目\n"},  // only whole paragraphs are translated
      {"", ""},
  };
  for (const auto& [japanese, english] : cases) {
    EXPECT_EQ(HelpIn(kCatalogue, japanese), english) << japanese;
    EXPECT_EQ(HelpIn(MessageLanguage::kJapanese, japanese), japanese);
  }
}

TEST(TerminalColumns, WideCharactersTakeTwoColumns) {
  const std::pair<std::string_view, size_t> cases[] = {
      {"", 0},
      {"usage: demo", 11},
      {"使い方", 6},                  // kanji and kana
      {"１５７００", 10},             // full-width digits
      {"（例: a）", 9},               // full-width brackets, ASCII between
      {"0〜9", 4},                    // the wave dash
      {"256 × 212", 9},               // the multiplication sign: one column
      {"\xE4\xBD", 2},                // a cut sequence: its bytes count one each
      {"\xFF", 1},                    // not UTF-8
      {"\xF0\xA0\x80\x8B", 2},        // an ideograph beyond the basic plane
  };
  for (const auto& [line, columns] : cases) EXPECT_EQ(TerminalColumns(line), columns) << line;
}

// A printed line that happens to look like a text of several fillings is
// not taken for it when a run's message is translated.
TEST(InLanguage, LeavesTextsOfSeveralFillingsToTheirOwnFunctions) {
  EXPECT_EQ(InLanguage("a は b から c まで", kCatalogue), "a は b から c まで");
  EXPECT_EQ(InLanguage("使い方: demo", kCatalogue), "使い方: demo");
}

// A path printed in a command to paste comes back whole from the shell.
TEST(ForShell, QuotesWhatTheShellWouldSplitOrExpand) {
  struct Case {
    std::string path, printed;
  } cases[] = {
      {"out/movie", "out/movie"},
#ifdef _WIN32
      {"C:\\clips\\movie", "C:\\clips\\movie"},
      {"C:\\my clips\\movie", "\"C:\\my clips\\movie\""},
      {"動画\\movie", "\"動画\\movie\""},
      {"", "\"\""},
#else
      {"/tmp/my clips/movie", "'/tmp/my clips/movie'"},
      {"it's/movie", "'it'\\''s/movie'"},
      {"$HOME/movie", "'$HOME/movie'"},
      {"動画/movie", "'動画/movie'"},
      {"", "''"},
#endif
  };
  for (const Case& c : cases) EXPECT_EQ(ForShell(c.path), c.printed) << c.path;
}

}  // namespace
}  // namespace shell
