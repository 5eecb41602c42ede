// Programs as files: the running program's own file, whether a file would
// start as a program, and the folders the system searches for a program
// named without a folder (PATH), in each system's form (program_files_posix.cpp,
// program_files_win32.cpp). Paths are UTF-8.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

#ifdef _WIN32
inline constexpr std::string_view kProgramSuffix = ".exe";
#else
inline constexpr std::string_view kProgramSuffix = "";
#endif

// The running program's file, as the system knows it; argv0 where it
// cannot say.
std::string OwnProgramFile(const char* argv0);

// Whether path is a file the system would start (POSIX: a regular file with
// execute permission; Windows: a regular file, its name ending in .exe being
// the caller's to give).
bool IsProgramFile(const std::filesystem::path& path);

// The folders of PATH in their order, empty entries left out (on Windows
// read as UTF-16, ';' between them, quotes around an entry taken off).
std::vector<std::string> SearchPathFolders();

}  // namespace shell
