// The detail that goes with a run's message: the file it concerns and the
// reason in words, so that "ファイルが見つかりません" says which file and why.
// The message text itself stays as it is; front ends show the detail beside it
// (the command line as "program: FILE: text (reason)", the dialog on a second
// line).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/message_language.h"

namespace shell {

struct MessageDetail {
  std::string file;    // the file as the run named it; "" when the message concerns none
  std::string reason;  // why, in words; "" when there is nothing to add

  bool Empty() const { return file.empty() && reason.empty(); }
};

// The command line's form of a failure: "program: FILE: text (reason)", the
// parts that are empty left out with their punctuation.
std::string ConsoleMessageLine(std::string_view program, std::string_view text, const MessageDetail& detail);

// The dialog's second line: "FILE: reason", "FILE" or "reason"; "" for no detail.
std::string DetailLine(const MessageDetail& detail);

// The dialog's text: the message, then the detail line under it when there is one.
std::string TextWithDetail(std::string_view text, const MessageDetail& detail);

// Where a run's files went, for its dialog's second line: "書き込み先 FOLDER"
// (English: "written to FOLDER") in the given language; the output folder as
// given, or the current folder in full when the run wrote under bare names.
std::string WrittenFolderLine(MessageLanguage language, std::string_view output_folder);

// n with a comma between groups of three digits: 1234567 -> "1,234,567".
std::string GroupedNumber(int64_t n);

// "the file is N bytes" with N grouped, the unit said once ("1 byte").
std::string FileSizeText(int64_t bytes);

// The first bytes of a file in hexadecimal, "89 50 4E 47" (at most count of
// the length bytes at data).
std::string LeadingBytesText(const uint8_t* data, size_t length, size_t count);

// What a file that starts with these bytes probably is ("a PNG picture"), or
// "" when its start is not one the programs know.
std::string_view GuessFileKind(const uint8_t* data, size_t length);

// Why a file is not of the kind a program reads: "not a BMP file (starts
// with 89 50 4E 47: a PNG picture?)"; kind is the expected kind ("BMP").
std::string NotOfKindReason(std::string_view kind, const uint8_t* data, size_t length);

}  // namespace shell
