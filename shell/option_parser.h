// The command-line reading shared by the programs: a table of options, each
// with the reader that turns its value into a setting, and exactly one
// operand (the file the program works on).
//
// Accepted forms, for an option with the long name "end" and the short one 'e':
//   --end 449   --end=449   -e 449   -e449
// "--" ends the options (later arguments are operands, even "-x"); a lone "-"
// is an operand. -h/--help and -V/--version ask for the help text and the
// version instead of a run. An option takes a value unless it is a flag
// (--keep-pictures): a flag is given alone, and "--flag=value" or "-fvalue"
// is refused. An option given twice, an unknown option, a missing or empty
// value, a value given to a flag and a value its reader refuses are usage
// errors that name the option as it was written. Usage errors and the help
// are in the user's language (command_line_text.h); a reader's refusal is
// written to follow the option's name ("--end" + " " + refusal).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shell {

// Takes an option's value into its setting: "" when taken, else what is
// wrong with it (the parser puts the option's name in front).
using OptionValueReader = std::function<std::string(std::string_view value)>;

struct Option {
  char short_name = '\0';      // '\0' when there is no short form
  std::string_view long_name;  // without the leading "--"
  OptionValueReader read;      // for a flag, called with "" when it is given
  bool takes_value = true;
};

// An option without a value: given, it sets target to true.
Option Flag(char short_name, std::string_view long_name, bool& target);

struct CommandLineForm {
  std::string_view program;
  std::string_view operand_kind;  // what the operand is, in Japanese, for the messages ("BMPファイル")
  std::vector<Option> options;
  bool many_operands = false;  // one operand or more (a batch), instead of exactly one
};

enum class CommandLineRequest { kRun, kHelp, kVersion };

struct ParsedArguments {
  CommandLineRequest request = CommandLineRequest::kRun;
  std::string operand;                  // the one operand (the first of many), for a run
  std::vector<std::string> operands;    // all of them, in order
  std::string usage_error;              // "" when the arguments are usable
  std::vector<std::string_view> given;  // long names of the options given

  bool Given(std::string_view long_name) const;
};

// Reads the arguments after the program's name. A help or version request
// ends the reading where it stands (a later mistake is not looked at).
ParsedArguments ParseArguments(const std::vector<std::string>& arguments, const CommandLineForm& form);

// The version of the programs, set once in the build.
std::string_view ProjectVersion();

// Prints "PROGRAM: PROBLEM (see 'PROGRAM --help')" as one line on stderr, in
// the user's language; gives the usage error's exit status.
int ReportUsageError(std::string_view program, std::string_view problem);

// What ends a command line before any run: the help text, written in
// Japanese and shown in the user's language (HelpIn) (stdout, status 0),
// "PROGRAM VERSION" (stdout, 0) or the usage error (stderr, 2). Nothing when
// the run is to go ahead.
std::optional<int> AnswerWithoutRun(CommandLineRequest request, std::string_view usage_error, std::string_view program,
                                    std::string_view help);

// A whole number (an optional sign, then decimal digits and nothing else)
// from least to most; anything else is refused with the range and the value.
OptionValueReader WholeNumber(int32_t& target, int32_t least, int32_t most);

// The value as it stands.
OptionValueReader Text(std::string& target);

// A folder that exists.
OptionValueReader ExistingFolder(std::string& target);

// One of a list of words, matched without regard to ASCII letter case.
// Unlisted words are accepted but left out of the refusal's list of choices.
template <typename T>
struct Choice {
  std::string_view word;
  T value;
  bool listed = true;
};

// Whether text equals lower_word when ASCII capitals count as small letters.
bool SameWordIgnoringCase(std::string_view text, std::string_view word);

// "takes A, B or C, not 'E'" for the listed words, in the user's language.
std::string ChoiceRefusal(const std::vector<std::string_view>& listed, std::string_view value);

template <typename T>
OptionValueReader OneOf(T& target, std::vector<Choice<T>> choices) {
  return [&target, choices = std::move(choices)](std::string_view value) -> std::string {
    std::vector<std::string_view> listed;
    for (const Choice<T>& choice : choices) {
      if (SameWordIgnoringCase(value, choice.word)) {
        target = choice.value;
        return {};
      }
      if (choice.listed) listed.push_back(choice.word);
    }
    return ChoiceRefusal(listed, value);
  };
}

}  // namespace shell
