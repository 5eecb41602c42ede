// For tests: file names in texts compared as the file system compares them.
// Windows finds a file in any letter case and names it as it was asked for;
// elsewhere the programs name the entry as it is on disk.
#pragma once

#include <string>

namespace shell::testing {

inline std::string AsciiLowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

inline bool SameFileNameText(const std::string& actual, const std::string& expected) {
#ifdef _WIN32
  return AsciiLowerCase(actual) == AsciiLowerCase(expected);
#else
  return actual == expected;
#endif
}

}  // namespace shell::testing
