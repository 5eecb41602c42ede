/*
 * Turns an argument list into settings and operands, or into one refusal text. ParseArguments
 * splits each option word, finds its table entry and hands the value to that entry's reader, which
 * writes straight into the caller's variable or returns what is wrong. The reader factories at the
 * end build those closures. AnswerWithoutRun then takes the parse result and either prints and
 * gives an exit status or lets the run go ahead.
 */
#include "shell/option_parser.h"

#include <algorithm>
#include <cstdio>

#include "shell/command_line_text.h"
#include "shell/console_port.h"
#include "shell/text.h"
#include "shell/whole_file.h"

#ifndef MOVIECHAIN_VERSION
#error "the build defines MOVIECHAIN_VERSION, the project's version"
#endif

namespace shell {
namespace {

constexpr std::string_view kOptionsEnd = "--";
constexpr std::string_view kLongPrefix = "--";
constexpr char kOptionMark = '-';
constexpr char kValueSeparator = '=';
constexpr std::string_view kHelpName = "help";
constexpr char kHelpShort = 'h';
constexpr std::string_view kVersionName = "version";
constexpr char kVersionShort = 'V';
constexpr int32_t kDecimalBase = 10;

const Option* FindLong(const CommandLineForm& form, std::string_view name) {
  for (const Option& option : form.options) {
    if (option.long_name == name) return &option;
  }
  return nullptr;
}

const Option* FindShort(const CommandLineForm& form, char name) {
  for (const Option& option : form.options) {
    // An entry without a short form holds '\0', so that value is ruled out before comparing.
    if (option.short_name != '\0' && option.short_name == name) return &option;
  }
  return nullptr;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// One argument that starts an option, split into the name as written, the
// option it names (null when unknown) and the value written with it.
struct OptionWord {
  std::string written;
  const Option* option = nullptr;
  bool asks_help = false, asks_version = false;
  std::optional<std::string> attached_value;
};

// The argument must start with '-' and have at least two characters, because argument[1] is read
// unchecked; ParseArguments sees to both.
OptionWord ReadOptionWord(std::string_view argument, const CommandLineForm& form) {
  OptionWord word;
  if (argument.starts_with(kLongPrefix)) {
    std::string_view name = argument.substr(kLongPrefix.size());
    // Only the first '=' separates, so "--end=a=b" gives the value "a=b". "--end=" attaches an
    // empty value, which is not the same as none attached. The written name leaves the value out,
    // so messages show just "--end".
    if (const size_t separator = name.find(kValueSeparator); separator != std::string_view::npos) {
      word.attached_value = std::string(name.substr(separator + 1));
      name = name.substr(0, separator);
    }
    word.written = std::string(kLongPrefix) + std::string(name);
    word.asks_help = name == kHelpName;
    word.asks_version = name == kVersionName;
    word.option = FindLong(form, name);
    return word;
  }
  const char name = argument[1];
  word.written = std::string{kOptionMark, name};
  // Everything after the letter is the value: "-e449" gives "449" and "-e=449" gives "=449". Short
  // flags therefore cannot be bundled.
  if (argument.size() > 2) word.attached_value = std::string(argument.substr(2));
  word.asks_help = name == kHelpShort;
  word.asks_version = name == kVersionShort;
  word.option = FindShort(form, name);
  return word;
}

// The kind is translated on its own first, then filled into the translated sentence. Two operands
// a and b are listed as 'a' 'b' with the count 2.
std::string OperandCountProblem(const std::vector<std::string>& operands, std::string_view kind) {
  const MessageLanguage language = CommandLineLanguage();
  const std::string kind_text = TextIn(language, kind);
  if (operands.empty()) return TextIn(language, "%sが指定されていません", {kind_text});
  std::string list;
  for (const std::string& operand : operands) list += (list.empty() ? "" : " ") + Quoted(operand);
  return TextIn(language, "%sは１つだけ指定して下さい（%s個: %s）",
                {kind_text, std::to_string(operands.size()), list});
}

// Reads an optional sign and decimal digits, nothing else; false for any
// other text or a value beyond the 32-bit range.
bool ReadStrictNumber(std::string_view text, int64_t& value) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * kDecimalBase + (c - '0');
    // Checked at each digit, so a long run of digits is refused before the 64-bit value can
    // overflow. The bound is 2147483648, one above INT32_MAX, because that magnitude is valid
    // after a minus sign.
    if (magnitude > int64_t{INT32_MAX} + 1) return false;
  }
  value = negative ? -magnitude : magnitude;
  // Refuses a positive 2147483648, which the check in the loop lets through. The value has already
  // been stored by then, so callers must go by the result.
  return value >= INT32_MIN && value <= INT32_MAX;
}

}  // namespace

bool ParsedArguments::Given(std::string_view long_name) const {
  return std::find(given.begin(), given.end(), long_name) != given.end();
}

// Stops at the first problem. Readers run as their options are met, so settings taken from earlier
// options stay changed even when a later argument causes a usage error.
ParsedArguments ParseArguments(const std::vector<std::string>& arguments, const CommandLineForm& form) {
  ParsedArguments parsed;
  std::vector<std::string> operands;
  bool options_over = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // The size check makes an empty argument and a lone "-" operands.
    if (options_over || argument.size() < 2 || argument.front() != kOptionMark) {
      operands.push_back(argument);
      continue;
    }
    // Must come before ReadOptionWord, which would take "--" for a long option with an empty name.
    if (argument == kOptionsEnd) {
      options_over = true;
      continue;
    }
    OptionWord word = ReadOptionWord(argument, form);
    // The form is looked up first, so a program that defines its own "help" or 'h' keeps it and
    // the built-in request does not apply.
    if (word.option == nullptr && (word.asks_help || word.asks_version)) {
      if (word.attached_value) {
        parsed.usage_error = TextIn(CommandLineLanguage(), "%s に値は付けられません", {word.written});
        return parsed;
      }
      parsed.request = word.asks_help ? CommandLineRequest::kHelp : CommandLineRequest::kVersion;
      return parsed;
    }
    if (word.option == nullptr) {
      parsed.usage_error = TextIn(CommandLineLanguage(), "不明なオプションです: %s", {word.written});
      return parsed;
    }
    const Option& option = *word.option;
    // Compared by long name, so "-e 1 --end 2" counts as given twice; the message names the second
    // spelling.
    if (parsed.Given(option.long_name)) {
      parsed.usage_error = TextIn(CommandLineLanguage(), "%s が２回指定されています", {word.written});
      return parsed;
    }
    std::string value;
    if (option.takes_value) {
      if (word.attached_value) {
        value = *word.attached_value;
      } else if (i + 1 < arguments.size()) {
        // The next argument is consumed whatever it looks like: "--end -5" passes "-5", and "--end
        // --help" passes "--help" as the value.
        value = arguments[++i];
      }
      if (value.empty()) {
        parsed.usage_error = TextIn(CommandLineLanguage(), "%s には値が必要です", {word.written});
        return parsed;
      }
    } else if (word.attached_value) {
      parsed.usage_error = TextIn(CommandLineLanguage(), "%s に値は付けられません", {word.written});
      return parsed;
    }
    if (std::string problem = option.read(value); !problem.empty()) {
      parsed.usage_error = word.written + " " + problem;
      return parsed;
    }
    parsed.given.push_back(option.long_name);
  }
  // With many_operands set, one or more will do; having none is an error in both modes.
  if (operands.size() != 1 && !(form.many_operands && !operands.empty())) {
    parsed.usage_error = OperandCountProblem(operands, form.operand_kind);
    return parsed;
  }
  // Copied before the vector is moved from on the next line.
  parsed.operand = operands.front();
  parsed.operands = std::move(operands);
  return parsed;
}

std::string_view ProjectVersion() { return MOVIECHAIN_VERSION; }

int ReportUsageError(std::string_view program, std::string_view problem) {
  const std::string line = TextIn(CommandLineLanguage(), "%s: %s（'%s --help' を参照して下さい）", {program, problem, program});
  std::fprintf(stderr, "%s\n", line.c_str());
  return kExitUsage;
}

std::optional<int> AnswerWithoutRun(CommandLineRequest request, std::string_view usage_error, std::string_view program,
                                    std::string_view help) {
  // ParseArguments leaves the request at kRun when it sets an error, so at most one of these
  // answers applies to its result.
  if (!usage_error.empty()) return ReportUsageError(program, usage_error);
  if (request == CommandLineRequest::kHelp) {
    const std::string text = HelpIn(CommandLineLanguage(), help);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return kExitSuccess;
  }
  if (request == CommandLineRequest::kVersion) {
    const std::string_view version = ProjectVersion();
    // A string_view need not end in a null character, so the lengths are passed as precisions,
    // which printf takes as int.
    std::printf("%.*s %.*s\n", static_cast<int>(program.size()), program.data(), static_cast<int>(version.size()),
                version.data());
    std::fflush(stdout);
    return kExitSuccess;
  }
  return std::nullopt;
}

// The reader keeps a reference, so target must outlive the option table. It is written only on
// success; a refusal leaves the earlier value, such as a default, in place.
OptionValueReader WholeNumber(int32_t& target, int32_t least, int32_t most) {
  return [&target, least, most](std::string_view value) -> std::string {
    int64_t number = 0;
    if (!ReadStrictNumber(value, number) || number < least || number > most) {
      return TextIn(CommandLineLanguage(), "には %s から %s までの整数を指定して下さい（%s は不可）",
                    {std::to_string(least), std::to_string(most), Quoted(value)});
    }
    target = static_cast<int32_t>(number);
    return {};
  };
}

Option Flag(char short_name, std::string_view long_name, bool& target) {
  // The value is ignored: the parser has already refused one attached to a flag and passes "".
  OptionValueReader set = [&target](std::string_view) -> std::string {
    target = true;
    return {};
  };
  return {short_name, long_name, std::move(set), false};
}

OptionValueReader Text(std::string& target) {
  return [&target](std::string_view value) -> std::string {
    target = std::string(value);
    return {};
  };
}

OptionValueReader ExistingFolder(std::string& target) {
  return [&target](std::string_view value) -> std::string {
    if (!IsFolder(value)) {
      return TextIn(CommandLineLanguage(), "には既存のフォルダを指定して下さい（%s は不可）", {Quoted(value)});
    }
    target = std::string(value);
    return {};
  };
}

bool SameWordIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both sides are lowered, so the listed word may itself contain capitals.
    if (AsciiLower(text[i]) != AsciiLower(word[i])) return false;
  }
  return true;
}

// Builds the list by nesting: A, B and C become "A、B" and then "A、BまたはC". Each joining pattern is
// translated, so the separators follow the user's language. A single word stands alone.
std::string ChoiceRefusal(const std::vector<std::string_view>& listed, std::string_view value) {
  const MessageLanguage language = CommandLineLanguage();
  std::string words;
  for (size_t i = 0; i < listed.size(); ++i) {
    if (i == 0) {
      words = listed[i];
    } else {
      words = TextIn(language, i + 1 == listed.size() ? "%sまたは%s" : "%s、%s", {words, listed[i]});
    }
  }
  return TextIn(language, "には %s を指定して下さい（%s は不可）", {words, Quoted(value)});
}

}  // namespace shell
