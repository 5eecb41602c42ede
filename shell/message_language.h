// The language of a run's message on the command line: the programs' own
// Japanese texts, or their English forms for a user whose locale asks for
// another language.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace shell {

enum class MessageLanguage { kJapanese, kEnglish };

// Reads an environment variable; null when it is not set.
using EnvironmentReader = std::function<const char*(const char* name)>;

// Decides as gettext reads the variables: the locale of messages is the
// first set of LC_ALL, LC_MESSAGES and LANG; unset, "C", "C.*" or "POSIX"
// mean no language asked for (Japanese, and LANGUAGE is then ignored, as
// gettext ignores it); otherwise the first entry of LANGUAGE, or else that
// locale, decides: Japanese when it starts with "ja", English for any other
// language. Only the variables count, so the answer is the same on machines
// where the asked-for locale is not installed.
MessageLanguage LanguageFromEnvironment(const EnvironmentReader& read);
MessageLanguage LanguageFromEnvironment();

// The English form of a run's message (a text of docs/messages.md, with
// its number or path where it has one); a text it does not know unchanged.
std::string EnglishMessage(std::string_view text);

}  // namespace shell
