#include "shell/message_language.h"

namespace shell {

// Without LC_ALL, LC_MESSAGES or LANG a program runs in the C locale.
std::string SystemLocale() { return {}; }

}  // namespace shell
