// Paths are UTF-8 text inside the programs; std::filesystem::path made from
// a std::string reads it in the system's narrow encoding, which on Windows
// is the ANSI code page, not UTF-8 ("テスト\\動画.mp4" would name another
// file). These two cross between the two forms without loss and without
// exceptions (path_text_posix.cpp: the bytes as they are; path_text_win32.cpp:
// UTF-16 through the Windows API, an invalid sequence becoming U+FFFD).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace shell {

std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace shell
