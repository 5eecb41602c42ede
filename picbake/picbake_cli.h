// The command line of picbake:
//   picbake [-s N] [-e N] [--offset N] [--intermediate on|off]
//           [--colour A|B|C|D] [--scene 0|1|2|inf] [-o DIR] [-t N] FILE
#pragma once

#include <string>
#include <vector>

#include "picbake/conversion_run.h"
#include "shell/option_parser.h"

namespace picbake {

inline constexpr int kMostThreads = 64;

struct ParsedCommandLine {
  ConversionSettings settings;
  int threads = 0;         // 1..kMostThreads; 0: one for each usable processor
  bool end_given = false;  // else the run takes the series as far as it goes
  shell::CommandLineRequest request = shell::CommandLineRequest::kRun;
  std::string usage_error;  // "" when the arguments are usable
};

// The readers of the picture settings, shared with reelmake's command line:
// --intermediate on|off, --colour A|B|C|D, --scene 0|1|2|inf (∞ too).
inline shell::OptionValueReader IntermediateColoursReader(bool& target) {
  return shell::OneOf<bool>(target, {{"on", true}, {"off", false}});
}
inline shell::OptionValueReader ColourModeReader(ColourMode& target) {
  return shell::OneOf<ColourMode>(target, {{"A", ColourMode::kPlainCounts},
                                           {"B", ColourMode::kLogCounts},
                                           {"C", ColourMode::kRootCounts},
                                           {"D", ColourMode::kCityBlock}});
}
inline shell::OptionValueReader SceneLimitReader(int& target) {
  return shell::OneOf<int>(target,
                           {{"0", 0}, {"1", 1}, {"2", 2}, {"inf", kSceneUnlimited}, {"∞", kSceneUnlimited, false}});
}

// Reads the arguments after the program name. Numbers are whole decimal
// numbers within each option's own range; how they fit together (start up
// to end, the last output number) is the run's check.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

int RunCommandLine(int argc, char** argv);

}  // namespace picbake
