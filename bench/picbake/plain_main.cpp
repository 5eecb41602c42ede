// picbake_plain: the whole run done plainly (reference::ConvertSeriesPlainly),
// every frame of the range held in memory as the program did before it read
// frames again in pass 2. It takes picbake's command line and prints the
// run's message; the benchmark runs it beside picbake to compare the memory,
// page faults and time of whole processes.
#include <cstdio>
#include <string>
#include <vector>

#include "picbake/reference/plain_conversion.h"
#include "picbake/picbake_cli.h"

int main(int argc, char** argv) {
  const picbake::ParsedCommandLine parsed = picbake::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.usage_error.empty()) {
    std::fprintf(stderr, "picbake_plain: %s\n", parsed.usage_error.c_str());
    return 2;
  }
  const std::string message = picbake::reference::ConvertSeriesPlainly(parsed.settings);
  std::puts(message.c_str());
  return message == shell::kFinishedMessage ? 0 : 1;
}
