// A run never replaces its own inputs: before anything is written, every
// output that already exists is compared with every input as a file (the
// same device and node), not by name, so links, letter case and other
// spellings of one path are all caught.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view kOutputIsAnInput = "出力ファイルが入力ファイルと同じです";

// The first output path that names the same file as one of the inputs, or
// "" when none does. Paths that do not exist are never the same file.
std::string FindOutputThatIsAnInput(std::span<const std::string> inputs, std::span<const std::string> outputs);

// The message for such an output: the text above and the output's path.
std::string OutputIsAnInputMessage(std::string_view output);

}  // namespace shell
