#include "shell/message_language.h"

#include <atomic>
#include <cstdlib>

namespace shell {
namespace {

constexpr std::string_view kPlaceholder = "%s";
constexpr std::string_view kEscapedPercent = "%%";
constexpr char kLineBreak = '\n';
// Between the place a message concerns and the message, in a composed line.
constexpr std::string_view kPlaceSeparator = ": ";
// Around the reason after a message, in a composed line.
constexpr std::string_view kReasonOpen = " (";
constexpr std::string_view kReasonClose = ")";

// The primary language of a Windows language identifier is its low ten bits.
constexpr uint16_t kPrimaryLanguageMask = 0x03ff;
constexpr uint16_t kPrimaryLanguageJapanese = 0x11;

std::atomic<MessageLanguage> g_dialog_language{MessageLanguage::kJapanese};

bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

// No language asked for: the C locale by any of its names.
bool IsPlainLocale(std::string_view locale) {
  return locale.empty() || locale == "C" || locale == "POSIX" || locale.substr(0, 2) == "C.";
}

// A catalogue text cut at its placeholder, "%%" read as "%".
struct Pattern {
  std::string before;
  std::string after;
  bool has_placeholder = false;
};

std::string Unescaped(std::string_view text) {
  std::string result;
  for (size_t at = 0; at < text.size(); ++at) {
    result += text[at];
    if (text.substr(at, kEscapedPercent.size()) == kEscapedPercent) ++at;
  }
  return result;
}

Pattern PatternOf(std::string_view format) {
  for (size_t at = 0; at < format.size(); ++at) {
    if (format.substr(at, kEscapedPercent.size()) == kEscapedPercent) {
      ++at;
    } else if (format.substr(at, kPlaceholder.size()) == kPlaceholder) {
      return {Unescaped(format.substr(0, at)), Unescaped(format.substr(at + kPlaceholder.size())), true};
    }
  }
  return {Unescaped(format), {}, false};
}

bool IsWholeNumber(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// What a text's placeholder holds, when the entry's pattern fits the text.
struct Match {
  const CatalogueEntry* entry = nullptr;
  std::string_view filling;
  size_t fixed_length = 0;  // the pattern's own characters: the longest fit wins
};

bool Fits(const CatalogueEntry& entry, std::string_view text, Match& match) {
  // The help's paragraphs and the command lines' texts of several fillings
  // are found by their own text (command_line_text.h), never read back.
  if (!entry.context.empty()) return false;
  const Pattern pattern = PatternOf(entry.japanese);
  if (PatternOf(pattern.after).has_placeholder) return false;
  if (!pattern.has_placeholder) {
    if (text != pattern.before) return false;
    match = {&entry, {}, text.size()};
    return true;
  }
  const size_t fixed = pattern.before.size() + pattern.after.size();
  if (text.size() <= fixed || !text.starts_with(pattern.before) || !text.ends_with(pattern.after)) return false;
  const std::string_view filling = text.substr(pattern.before.size(), text.size() - fixed);
  // A message with plural forms counts something: its placeholder is a number.
  if (!entry.english_plural.empty() && !IsWholeNumber(filling)) return false;
  match = {&entry, filling, fixed};
  return true;
}

Match BestMatch(std::string_view line, std::span<const CatalogueEntry> catalogue) {
  Match best;
  for (const CatalogueEntry& entry : catalogue) {
    Match match;
    if (Fits(entry, line, match) && (best.entry == nullptr || match.fixed_length > best.fixed_length)) best = match;
  }
  return best;
}

std::string LineInLanguage(std::string_view line, std::span<const CatalogueEntry> catalogue);

// A known message followed by its reason in parentheses, as a file's failure
// reads ("ファイルが見つかりません (no such file)"): the message translated,
// the reason (always English) kept. "" when the text is not one.
std::string MessageWithReasonInLanguage(std::string_view text, std::span<const CatalogueEntry> catalogue);

// The English of a line the catalogue knows, from its best match.
std::string MatchInLanguage(const Match& best, std::span<const CatalogueEntry> catalogue) {
  const CatalogueEntry& entry = *best.entry;
  const bool plural = !entry.english_plural.empty() && best.filling != "1";
  // The filling is shorter than the line, so this ends.
  const std::string filling = best.filling.empty() ? std::string() : LineInLanguage(best.filling, catalogue);
  return FillPlaceholders(plural ? entry.english_plural : entry.english, {filling});
}

// A line the catalogue does not know as a whole may be a place followed by a
// message it knows ("mov.bin byte 1,024: record of kept frame 3: MESSAGE"):
// the message after the first such separator is translated, the place kept.
std::string PlaceAndMessageInLanguage(std::string_view line, std::span<const CatalogueEntry> catalogue) {
  for (size_t at = line.find(kPlaceSeparator); at != std::string_view::npos; at = line.find(kPlaceSeparator, at + 1)) {
    const size_t message_start = at + kPlaceSeparator.size();
    const std::string_view message = line.substr(message_start);
    const Match best = BestMatch(message, catalogue);
    if (best.entry != nullptr) return std::string(line.substr(0, message_start)) + MatchInLanguage(best, catalogue);
    const std::string with_reason = MessageWithReasonInLanguage(message, catalogue);
    if (!with_reason.empty()) return std::string(line.substr(0, message_start)) + with_reason;
  }
  return std::string(line);
}

std::string MessageWithReasonInLanguage(std::string_view text, std::span<const CatalogueEntry> catalogue) {
  if (!text.ends_with(kReasonClose)) return {};
  for (size_t at = text.find(kReasonOpen); at != std::string_view::npos; at = text.find(kReasonOpen, at + 1)) {
    const Match best = BestMatch(text.substr(0, at), catalogue);
    if (best.entry != nullptr) return MatchInLanguage(best, catalogue) + std::string(text.substr(at));
  }
  return {};
}

std::string LineInLanguage(std::string_view line, std::span<const CatalogueEntry> catalogue) {
  const Match best = BestMatch(line, catalogue);
  if (best.entry != nullptr) return MatchInLanguage(best, catalogue);
  const std::string with_reason = MessageWithReasonInLanguage(line, catalogue);
  return with_reason.empty() ? PlaceAndMessageInLanguage(line, catalogue) : with_reason;
}

}  // namespace

std::string FillPlaceholders(std::string_view format, std::initializer_list<std::string_view> fillings) {
  std::string result;
  auto next = fillings.begin();
  for (size_t at = 0; at < format.size(); ++at) {
    if (format.substr(at, kEscapedPercent.size()) == kEscapedPercent) {
      result += '%';
      ++at;
    } else if (format.substr(at, kPlaceholder.size()) == kPlaceholder) {
      if (next != fillings.end()) result += *next++;
      ++at;
    } else {
      result += format[at];
    }
  }
  return result;
}

MessageLanguage LanguageFromEnvironment(const EnvironmentReader& read, std::string_view system_locale) {
  std::string_view locale = system_locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = read(name); IsSet(value)) {
      locale = value;
      break;
    }
  }
  if (IsPlainLocale(locale)) return MessageLanguage::kJapanese;
  std::string_view asked = locale;
  if (const char* languages = read("LANGUAGE"); IsSet(languages)) {
    asked = languages;
    asked = asked.substr(0, asked.find(':'));
  }
  return asked.substr(0, 2) == "ja" ? MessageLanguage::kJapanese : MessageLanguage::kEnglish;
}

MessageLanguage LanguageFromEnvironment() {
  const std::string system_locale = SystemLocale();
  return LanguageFromEnvironment([](const char* name) -> const char* { return std::getenv(name); }, system_locale);
}

std::string LocaleOfUiLanguage(uint16_t language_id) {
  return (language_id & kPrimaryLanguageMask) == kPrimaryLanguageJapanese ? "ja" : "en";
}

std::string InLanguage(std::string_view text, std::span<const CatalogueEntry> catalogue) {
  std::string result;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(kLineBreak, start);
    result += LineInLanguage(text.substr(start, end == std::string_view::npos ? text.npos : end - start), catalogue);
    if (end == std::string_view::npos) return result;
    result += kLineBreak;
    start = end + 1;
  }
}

std::string InLanguage(std::string_view text, MessageLanguage language) {
  if (language == MessageLanguage::kJapanese) return std::string(text);
  return InLanguage(text, EnglishCatalogue());
}

std::string EnglishMessage(std::string_view text) { return InLanguage(text, MessageLanguage::kEnglish); }

void SetDialogLanguage(MessageLanguage language) { g_dialog_language.store(language); }

MessageLanguage DialogLanguage() { return g_dialog_language.load(); }

std::string DialogText(std::string_view text) { return InLanguage(text, DialogLanguage()); }

}  // namespace shell
