#include "shell/path_text.h"

namespace shell {

// A POSIX path is bytes: UTF-8 text is its own native form.
std::filesystem::path PathFromUtf8(std::string_view text) { return std::filesystem::path(std::string(text)); }

std::string Utf8FromPath(const std::filesystem::path& path) { return path.native(); }

}  // namespace shell
