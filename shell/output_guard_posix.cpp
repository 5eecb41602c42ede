#include <sys/stat.h>

#include <unordered_set>

#include "shell/output_guard.h"
#include "shell/whole_file.h"

namespace shell {
namespace {

struct FileIdentity {
  dev_t device;
  ino_t node;
  bool operator==(const FileIdentity&) const = default;
};

struct HashIdentity {
  size_t operator()(const FileIdentity& id) const {
    return std::hash<unsigned long long>()(static_cast<unsigned long long>(id.node) * 1000003u ^
                                           static_cast<unsigned long long>(id.device));
  }
};

// The file a path reaches (links followed, letter case resolved as a load
// would resolve it); false when there is none.
bool Identify(const std::string& path, FileIdentity& id) {
  struct stat st;
  if (path.empty() || stat(ResolveLetterCase(path).c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

}  // namespace

std::string FindOutputThatIsAnInput(std::span<const std::string> inputs, std::span<const std::string> outputs) {
  std::unordered_set<FileIdentity, HashIdentity> input_files;
  for (const std::string& input : inputs) {
    FileIdentity id;
    if (Identify(input, id)) input_files.insert(id);
  }
  if (input_files.empty()) return {};
  for (const std::string& output : outputs) {
    FileIdentity id;
    if (Identify(output, id) && input_files.contains(id)) return output;
  }
  return {};
}

}  // namespace shell
