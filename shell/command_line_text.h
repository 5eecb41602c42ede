// The texts the command lines print besides a run's message — the help,
// usage errors and the closing summary — in the user's language. Each text
// is written in the programs' Japanese with %s where a number, a name or
// another text goes; its English form is the entry of the catalogue
// (po/en.po) whose msgid is that text, found by the text itself rather than
// read back from a finished line, so a file name or a value a user typed is
// never taken for a message.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "shell/message_language.h"

namespace shell {

// The context of the help's paragraphs in the catalogue: help is not a
// message, and the table of messages leaves these entries out.
inline constexpr std::string_view kHelpContext = "help";

// A terminal line's width: the help keeps every line within it.
inline constexpr size_t kTerminalColumns = 80;

// A path as a shell reads it back in a command printed for the user to
// paste: quoted when it holds anything but letters, digits and the usual
// punctuation of paths (the command prompt's quotes on Windows).
std::string ForShell(const std::string& path);

// The language the command lines speak, from the environment as the
// messages read it (LanguageFromEnvironment), read again at each call.
MessageLanguage CommandLineLanguage();

// The catalogue's entry for a text under a context ("" for none); null when
// the catalogue has none.
const CatalogueEntry* FindCatalogueEntry(std::span<const CatalogueEntry> catalogue, std::string_view context,
                                         std::string_view japanese);

// The text in the language with its %s filled in order (%% is a percent
// sign; a %s without a filling is left empty). English takes the
// catalogue's form, or the text itself when the catalogue has none.
std::string TextIn(MessageLanguage language, std::string_view format,
                   std::initializer_list<std::string_view> fillings = {});
std::string TextIn(std::span<const CatalogueEntry> catalogue, std::string_view format,
                   std::initializer_list<std::string_view> fillings);

// As TextIn for a text that counts something: count chooses the English
// form (the singular for 1, the plural otherwise).
std::string CountIn(MessageLanguage language, std::string_view format, int64_t count,
                    std::initializer_list<std::string_view> fillings);
std::string CountIn(std::span<const CatalogueEntry> catalogue, std::string_view format, int64_t count,
                    std::initializer_list<std::string_view> fillings);

// A help text written in Japanese, in the language: each paragraph (its
// lines up to a blank line) is replaced by its entry under the help context;
// a paragraph the catalogue lacks stays Japanese.
std::string HelpIn(MessageLanguage language, std::string_view japanese_help);
std::string HelpIn(std::span<const CatalogueEntry> catalogue, std::string_view japanese_help);

// The columns a terminal gives a line of UTF-8 text: two for a wide or
// full-width character (kana, kanji, full-width forms), one for any other.
size_t TerminalColumns(std::string_view line);

}  // namespace shell
