// The translations the programs carry: a table made at build time from a
// gettext catalogue (po/en.po), the same on every platform.
#pragma once

#include <span>
#include <string_view>

namespace shell {

// One message of a catalogue. `japanese` is the programs' own text, with %s
// where a number, a path or another message goes and %% for a percent sign;
// `english` its translation, `english_plural` the translation for a number
// other than 1 ("" when the message has no plural forms); `context` the
// entry's msgctxt ("" for none; "help" for the paragraphs of the help).
struct CatalogueEntry {
  std::string_view japanese;
  std::string_view english;
  std::string_view english_plural;
  std::string_view context = {};
};

// Every translated message of po/en.po.
std::span<const CatalogueEntry> EnglishCatalogue();

}  // namespace shell
