/*
 * Measures, cuts and compares UTF-8 text by code point without decoding it, and turns numbers into
 * fixed-width names and back. Counting and cutting rest on the same test of which bytes begin a
 * character, so a cut does not split one. Functions returning a string_view hand back part of the
 * caller's text, which must outlive the result.
 */
#include "shell/text.h"

#include <limits>

namespace shell {
namespace {

// Continuation bytes carry the top bits 10 (0x80 to 0xBF): of the three bytes of 表, E8 A1 A8, just
// E8 passes.
bool StartsCharacter(char byte) { return (static_cast<uint8_t>(byte) & 0xC0) != 0x80; }

// Byte index where the last n characters of text begin (0 when fewer).
size_t StartOfLastCharacters(std::string_view text, size_t n) {
  size_t i = text.size();
  while (n > 0 && i > 0) {
    --i;
    if (StartsCharacter(text[i])) --n;
  }
  return n > 0 ? 0 : i;
}

}  // namespace

// Holds for 0 to 9999; 10000 would become "20000" and repeat the name "0000".
std::string FrameNumberText(int n) { return std::to_string(n + 10000).substr(1); }

std::string_view TrimTrailingWhiteSpace(std::string_view text) {
  while (!text.empty()) {
    char last = text.back();
    // Bytes of multi-byte characters lie outside these values, so working bytewise cannot cut into
    // one.
    if (last != ' ' && last != '\t' && !(last >= 0x0A && last <= 0x0D)) break;
    text.remove_suffix(1);
  }
  return text;
}

int32_t ReadNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int64_t value = 0;
  // One past the largest int32_t, so that -2147483648 stays reachable; a positive value left at
  // the cap is lowered after the sign is applied.
  constexpr int64_t kCap = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping after each digit keeps the next multiplication within int64_t, however long the
    // digits run.
    if (value > kCap) value = kCap;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

std::string PathInFolder(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string path(folder);
  if (path.back() != '/') path += '/';
  return path + std::string(name);
}

size_t CountCharacters(std::string_view text) {
  size_t count = 0;
  for (char byte : text) count += StartsCharacter(byte) ? 1 : 0;
  return count;
}

std::string_view DropLastCharacters(std::string_view text, size_t n) {
  if (CountCharacters(text) <= n) return {};
  return text.substr(0, StartOfLastCharacters(text, n));
}

std::string_view LastCharacters(std::string_view text, size_t n) {
  return text.substr(StartOfLastCharacters(text, n));
}

std::string AsciiLowerText(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view lower_suffix) {
  std::string_view tail = LastCharacters(text, CountCharacters(lower_suffix));
  // Equal character counts can differ in bytes: for ".s05", "a表s05" yields the tail "表s05", six
  // bytes against four.
  if (tail.size() != lower_suffix.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    if (AsciiLower(tail[i]) != lower_suffix[i]) return false;
  }
  return true;
}

}  // namespace shell
