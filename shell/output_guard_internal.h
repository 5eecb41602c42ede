// What the output guard asks of the platform: which file a path reaches.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace shell::output_guard {

// A file as the file system knows it: its volume (device) and its number
// there.
struct FileAt {
  uint64_t volume = 0;
  uint64_t index = 0;
  auto operator<=>(const FileAt&) const = default;
};

// The file path reaches (links followed, letter case resolved as a load
// would resolve it); false when there is none.
bool Identify(const std::string& path, FileAt& file);

}  // namespace shell::output_guard
