/*
 * Turns Japanese source texts into the user's language, measures their width and quotes paths for
 * a shell. TextIn and CountIn look up a whole unfilled format through FormOf and fill its
 * placeholders only afterwards, so typed values do not take part in the search. HelpIn instead
 * looks up one paragraph at a time under the help context. The overloads taking a language return
 * the Japanese directly or pass the English catalogue to the overloads taking a catalogue.
 */
#include "shell/command_line_text.h"

namespace shell {
namespace {

constexpr std::string_view kParagraphBreak = "\n\n";
constexpr int64_t kSingular = 1;

// The code points a terminal shows two columns wide (East Asian Wide and
// Full-width), first and last of each range.
struct CodePointRange {
  // Both ends belong to the range.
  char32_t first, last;
};
constexpr CodePointRange kWideRanges[] = {
    {0x1100, 0x115F},    // Hangul leading consonants
    {0x2E80, 0x303E},    // CJK radicals, ideographic punctuation and space
    {0x3041, 0xA4CF},    // kana, CJK symbols, ideographs, Yi
    {0xAC00, 0xD7A3},    // Hangul syllables
    {0xF900, 0xFAFF},    // CJK compatibility ideographs
    {0xFE30, 0xFE4F},    // CJK compatibility forms
    {0xFF00, 0xFF60},    // full-width forms
    {0xFFE0, 0xFFE6},    // full-width signs
    {0x20000, 0x3FFFD},  // ideographs beyond the basic plane
};

// UTF-8: the lead byte's high bits tell the length, continuation bytes are
// 10xxxxxx.
constexpr unsigned char kContinuationMask = 0xC0, kContinuationMark = 0x80;
// The last mark is only an upper limit: a lead byte from 0xF8 up starts no sequence.
constexpr unsigned char kTwoByteMark = 0xC0, kThreeByteMark = 0xE0, kFourByteMark = 0xF0, kFiveByteMark = 0xF8;
constexpr unsigned char kSixBitsMask = 0x3F;
constexpr int kBitsPerContinuation = 6;

bool IsContinuation(unsigned char byte) { return (byte & kContinuationMask) == kContinuationMark; }

bool IsWide(char32_t code_point) {
  for (const CodePointRange& range : kWideRanges) {
    if (code_point >= range.first && code_point <= range.last) return true;
  }
  return false;
}

// The result views either the catalogue's text or format itself, so it must be used while both
// exist. The search uses the empty context, which keeps help paragraphs out, and an entry without
// a plural gives its one English form for any count.
std::string_view FormOf(std::span<const CatalogueEntry> catalogue, std::string_view format, bool singular) {
  const CatalogueEntry* entry = FindCatalogueEntry(catalogue, {}, format);
  if (entry == nullptr) return format;
  if (!singular && !entry->english_plural.empty()) return entry->english_plural;
  return entry->english;
}

}  // namespace

MessageLanguage CommandLineLanguage() { return LanguageFromEnvironment(); }

// The first entry matching both context and text wins, so a later duplicate is never reached. The
// pointer leads into the caller's catalogue.
const CatalogueEntry* FindCatalogueEntry(std::span<const CatalogueEntry> catalogue, std::string_view context,
                                         std::string_view japanese) {
  for (const CatalogueEntry& entry : catalogue) {
    if (entry.context == context && entry.japanese == japanese) return &entry;
  }
  return nullptr;
}

std::string TextIn(std::span<const CatalogueEntry> catalogue, std::string_view format,
                   std::initializer_list<std::string_view> fillings) {
  return FillPlaceholders(FormOf(catalogue, format, true), fillings);
}

std::string TextIn(MessageLanguage language, std::string_view format,
                   std::initializer_list<std::string_view> fillings) {
  // Japanese needs no lookup but is still filled, since %% must become a single percent sign.
  if (language == MessageLanguage::kJapanese) return FillPlaceholders(format, fillings);
  return TextIn(EnglishCatalogue(), format, fillings);
}

std::string CountIn(std::span<const CatalogueEntry> catalogue, std::string_view format, int64_t count,
                    std::initializer_list<std::string_view> fillings) {
  // count only selects the form; the number to print has to be among the fillings. 0 takes the
  // plural.
  return FillPlaceholders(FormOf(catalogue, format, count == kSingular), fillings);
}

std::string CountIn(MessageLanguage language, std::string_view format, int64_t count,
                    std::initializer_list<std::string_view> fillings) {
  if (language == MessageLanguage::kJapanese) return FillPlaceholders(format, fillings);
  return CountIn(EnglishCatalogue(), format, count, fillings);
}

std::string HelpIn(std::span<const CatalogueEntry> catalogue, std::string_view japanese_help) {
  std::string help;
  size_t start = 0;
  while (true) {
    // For "A\n\nB\n" the break is found at 1: the paragraph looked up is "A\n", the second line
    // break is added back below, and the search goes on at 3 with "B\n". Catalogue entries must
    // therefore include their final line break.
    const size_t end = japanese_help.find(kParagraphBreak, start);
    // A paragraph keeps its last line's break; the blank line follows it.
    const size_t paragraph_end = end == std::string_view::npos ? japanese_help.size() : end + 1;
    const std::string_view paragraph = japanese_help.substr(start, paragraph_end - start);
    const CatalogueEntry* entry = FindCatalogueEntry(catalogue, kHelpContext, paragraph);
    help += entry != nullptr ? entry->english : paragraph;
    if (end == std::string_view::npos) return help;
    help += '\n';
    start = end + kParagraphBreak.size();
  }
}

std::string HelpIn(MessageLanguage language, std::string_view japanese_help) {
  if (language == MessageLanguage::kJapanese) return std::string(japanese_help);
  return HelpIn(EnglishCatalogue(), japanese_help);
}

size_t TerminalColumns(std::string_view line) {
  size_t columns = 0;
  for (size_t at = 0; at < line.size();) {
    const auto lead = static_cast<unsigned char>(line[at]);
    size_t length = 1;
    char32_t code_point = lead;
    if (lead >= kTwoByteMark && lead < kFiveByteMark) {
      length = lead >= kFourByteMark ? 4 : lead >= kThreeByteMark ? 3 : 2;
      // Keeps the lead byte's payload: five bits for two bytes, four for three, three for four.
      // The bytes E4 BD BF give 4, then 0x13D, then 0x4F7F, which is in a wide range.
      code_point = lead & (kSixBitsMask >> (length - 1));
      for (size_t i = 1; i < length; ++i) {
        // Only the lead byte is consumed here, so the bytes after it are examined afresh and a
        // valid character among them is still measured properly.
        if (at + i >= line.size() || !IsContinuation(static_cast<unsigned char>(line[at + i]))) {
          length = 1;  // a broken sequence: its lead byte counts one column
          code_point = lead;
          break;
        }
        code_point = (code_point << kBitsPerContinuation) | (line[at + i] & kSixBitsMask);
      }
    }
    columns += IsWide(code_point) ? 2 : 1;
    at += length;
  }
  return columns;
}

std::string ForShell(const std::string& path) {
  // An empty path counts as not plain: unquoted, it would vanish from the command instead of being
  // an empty argument.
  bool plain = !path.empty();
  for (char c : path) {
    bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                c == '.' || c == '_' || c == '-' || c == '+' || c == ':' || c == ',';
#ifdef _WIN32
    safe = safe || c == '\\';  // the command prompt's separator
#endif
    plain = plain && safe;
  }
  if (plain) return path;
#ifdef _WIN32
  return "\"" + path + "\"";  // the command prompt's quotes; no Windows name holds a '"'
#else
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote in the path closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
#endif
}

}  // namespace shell
