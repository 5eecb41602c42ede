// What became of opening, reading or writing a file: a code that callers
// decide by, and the message text the user reads for it. The code travels
// up to where a run's message is made; only there does it become its text,
// which the port shows in the user's language (po/en.po).
#pragma once

#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view kFileNotFound = "ファイルが見つかりません";
inline constexpr std::string_view kCannotOpenFile = "ファイルをオープンできません";
inline constexpr std::string_view kNoMemory = "メモリを確保できませんでした";
inline constexpr std::string_view kReadError = "読込エラー";
inline constexpr std::string_view kCannotCreateFile = "ファイルを作成できませんでした";
inline constexpr std::string_view kWriteError = "書込エラー";
inline constexpr std::string_view kFileTooLarge = "ファイルが大きすぎます";

enum class FileOutcome {
  kNone,          // done: no message
  kNotFound,      // no such file in a folder that exists
  kCannotOpen,    // any other reason a file cannot be opened (no folder, a folder, no access)
  kNoMemory,      // no work block for the file's bytes (an empty file too)
  kReadError,     // the bytes could not all be read
  kCannotCreate,  // the target cannot be created or replaced
  kWriteError,    // the bytes could not all be written
  kTooLarge,      // 2 GiB or more, beyond what is read whole
  kCancelled,     // a stop request arrived: nothing was left behind
};

// The message of an outcome, in Japanese as the catalogue knows it
// ("ファイルが見つかりません", "中止しました"); "" for kNone.
std::string_view FileOutcomeText(FileOutcome outcome);

// The same as a run's message text.
inline std::string FileMessage(FileOutcome outcome) { return std::string(FileOutcomeText(outcome)); }

}  // namespace shell
