#include "shell/output_guard.h"

#include <algorithm>
#include <vector>

#include "shell/output_guard_internal.h"

namespace shell {

std::string FindOutputThatIsAnInput(std::span<const std::string> inputs, std::span<const std::string> outputs) {
  // The outputs first: into a fresh folder (the usual run) none exists, and
  // the inputs need not be looked at at all.
  std::vector<std::pair<output_guard::FileAt, const std::string*>> existing;
  for (const std::string& output : outputs) {
    output_guard::FileAt file;
    if (output_guard::Identify(output, file)) existing.emplace_back(file, &output);
  }
  if (existing.empty()) return {};
  std::vector<output_guard::FileAt> input_files;
  for (const std::string& input : inputs) {
    output_guard::FileAt file;
    if (output_guard::Identify(input, file)) input_files.push_back(file);
  }
  std::sort(input_files.begin(), input_files.end());
  for (const auto& [file, output] : existing) {
    if (std::binary_search(input_files.begin(), input_files.end(), file)) return *output;
  }
  return {};
}

std::string OutputIsAnInputMessage(std::string_view output) {
  return std::string(kOutputIsAnInput) + ": " + std::string(output);
}

}  // namespace shell
