#include "shell/output_guard.h"

namespace shell {

std::string OutputIsAnInputMessage(std::string_view output) {
  return std::string(kOutputIsAnInput) + ": " + std::string(output);
}

}  // namespace shell
