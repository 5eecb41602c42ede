// The language of what the user reads: the programs' own Japanese texts, or
// their English forms (po/en.po) for a user whose locale asks for another
// language. The command line and the dialogs decide it alike.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "shell/message_language_catalogue.h"

namespace shell {

enum class MessageLanguage { kJapanese, kEnglish };

// Reads an environment variable; null when it is not set.
using EnvironmentReader = std::function<const char*(const char* name)>;

// Decides as gettext reads the variables: the locale of messages is the
// first set of LC_ALL, LC_MESSAGES and LANG, or else the system's own
// (`system_locale`: none on POSIX systems, the user's display language on
// Windows); none, "C", "C.*" or "POSIX" mean no language asked for
// (Japanese, and LANGUAGE is then ignored, as gettext ignores it); otherwise
// the first entry of LANGUAGE, or else that locale, decides: Japanese when it
// starts with "ja", English for any other language. Only the variables and
// the system's setting count, so the answer is the same on machines where
// the asked-for locale is not installed.
MessageLanguage LanguageFromEnvironment(const EnvironmentReader& read, std::string_view system_locale = {});
// From the process's environment and the system's locale.
MessageLanguage LanguageFromEnvironment();

// The locale the system gives a program when no variable names one: "" on
// POSIX systems (the C locale); on Windows the user's display language
// (GetUserDefaultUILanguage) as LocaleOfUiLanguage names it.
std::string SystemLocale();

// A Windows language identifier as a locale for LanguageFromEnvironment:
// "ja" when its primary language is Japanese, "en" for any other (the
// programs speak these two).
std::string LocaleOfUiLanguage(uint16_t language_id);

// format with its %s filled in order (a %s without a filling left empty)
// and %% read as a percent sign.
std::string FillPlaceholders(std::string_view format, std::initializer_list<std::string_view> fillings);

// The text in a language: Japanese is the text itself; English its form in
// the catalogue. A text of several lines is translated line by line; a %s of
// the catalogue takes what the text has there (a number chooses the plural
// form; a message there is translated too); a line the catalogue does not
// know but that ends in ": " and a text it knows has that text translated
// (a place before a message); a known text followed by " (reason)" has the
// text translated and the reason kept, alone or after a place ("PATH:
// ファイルが見つかりません (no such file)"); any other text it does not know
// stays as it is.
std::string InLanguage(std::string_view text, MessageLanguage language);
std::string InLanguage(std::string_view text, std::span<const CatalogueEntry> catalogue);
std::string EnglishMessage(std::string_view text);

// The language of the dialogs of this process: Japanese until a dialog
// program sets it from the environment at its start (tests set it too).
void SetDialogLanguage(MessageLanguage language);
MessageLanguage DialogLanguage();

// A text as the dialogs show it: in the dialog language. The dialog frames
// pass every control text, caption, progress text and message through it.
std::string DialogText(std::string_view text);

}  // namespace shell
