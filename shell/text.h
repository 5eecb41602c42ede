// Text helpers shared by the four programs. Texts are UTF-8; a "character"
// is a Unicode code point (bytes that do not continue a sequence each start one).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

// n written with exactly four decimal digits: the text of n + 10,000 without
// its first digit (0 -> "0000", 42 -> "0042", 9999 -> "9999").
std::string FrameNumberText(int n);
// The largest number four digits write: the last of a series' names.
inline constexpr int32_t kLastFrameNumber = 9999;

// Removes blanks, tabs and the characters 0x0A to 0x0D at the end.
std::string_view TrimTrailingWhiteSpace(std::string_view text);

// Reads a number as the C library's atoi does: white space skipped, an
// optional sign, decimal digits up to the first other character; no digits
// read as 0. Values beyond the 32-bit range saturate instead of wrapping.
int32_t ReadNumber(std::string_view text);

// The path separator: '/', and also '\\' on Windows builds.
constexpr bool IsPathSeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

// name inside folder: folder + "/" + name (no second "/" when folder ends
// in one); name alone when folder is empty.
std::string PathInFolder(std::string_view folder, std::string_view name);

// Number of characters (code points) in text.
size_t CountCharacters(std::string_view text);

// text without its last n characters; empty when text has n or fewer.
std::string_view DropLastCharacters(std::string_view text, size_t n);

// The last n characters of text (all of it when shorter).
std::string_view LastCharacters(std::string_view text, size_t n);

// ASCII capitals as small letters; every other byte as it is.
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string AsciiLowerText(std::string_view text);

// Whether the last characters of text, as many as suffix has, equal suffix
// when ASCII capitals are turned into small letters. suffix is lower case.
bool EndsWithIgnoringCase(std::string_view text, std::string_view lower_suffix);

}  // namespace shell
