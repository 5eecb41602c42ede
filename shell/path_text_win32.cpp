#include "shell/path_text.h"

#include "shell/utf16.h"

namespace shell {

// A Windows path is UTF-16; the conversions are the Windows API's (the
// library's own codecvt would throw on a lone surrogate).
std::filesystem::path PathFromUtf8(std::string_view text) { return std::filesystem::path(WideFromUtf8(text)); }

std::string Utf8FromPath(const std::filesystem::path& path) { return Utf8FromWide(path.native()); }

}  // namespace shell
