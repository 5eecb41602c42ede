#include <windows.h>

#include "shell/message_language.h"

namespace shell {

// Windows has no locale variables of its own: the user's display language
// stands for them, as it does for gettext on Windows.
std::string SystemLocale() { return LocaleOfUiLanguage(GetUserDefaultUILanguage()); }

}  // namespace shell
