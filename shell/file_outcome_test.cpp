/*
 * Walks one table of outcome codes with their Japanese and English messages. FileMessage makes the
 * text from the code, and InLanguage gets that same text, so a wording changed without its
 * translation fails here. A new code needs its own row.
 */
#include "shell/file_outcome.h"

#include <gtest/gtest.h>

#include "shell/message_language.h"

namespace shell {
namespace {

TEST(FileOutcome, EachCodeHasItsMessageInBothLanguages) {
  struct Case {
    FileOutcome outcome;
    std::string_view japanese, english;
  } cases[] = {
      {FileOutcome::kNone, "", ""},
      {FileOutcome::kNotFound, "ファイルが見つかりません", "file not found"},
      {FileOutcome::kCannotOpen, "ファイルをオープンできません", "cannot open the file"},
      {FileOutcome::kNoMemory, "メモリを確保できませんでした", "could not get memory"},
      {FileOutcome::kReadError, "読込エラー", "read error"},
      {FileOutcome::kCannotCreate, "ファイルを作成できませんでした", "could not create the file"},
      {FileOutcome::kWriteError, "書込エラー", "write error"},
      {FileOutcome::kTooLarge, "ファイルが大きすぎます", "the file is too large"},
      {FileOutcome::kCancelled, "中止しました", "stopped"},
  };
  for (const Case& c : cases) {
    const std::string text = FileMessage(c.outcome);
    EXPECT_EQ(text, c.japanese) << c.english;
    // The Japanese text is itself the key, so asking for Japanese must return it unchanged.
    EXPECT_EQ(InLanguage(text, MessageLanguage::kJapanese), c.japanese);
    EXPECT_EQ(InLanguage(text, MessageLanguage::kEnglish), c.english);
  }
}

}  // namespace
}  // namespace shell
