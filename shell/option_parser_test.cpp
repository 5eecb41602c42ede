/*
 * Runs argument lists through ParseArguments and compares what comes back: the values written into
 * a Settings through the form, and the operand, request or usage error in the returned
 * ParsedArguments. FormFor ties a form to one Settings, so the table loops build a new Settings
 * and form for each row and no value carries over. Tests that compare message wording hold a
 * language object while they parse, since the same mistake reads differently in English and
 * Japanese. The last test covers the step after parsing, AnswerWithoutRun, by capturing what it
 * prints.
 */
#include "shell/option_parser.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "shell/console_port.h"
#include "shell/test_folder.h"
#include "shell/test_language.h"

namespace shell {
namespace {

enum class Mode { kA, kB };

// The settings of a small program with one option of each kind.
struct Settings {
  // -1 lies outside the 0 to 9999 that the form accepts, so a value still at -1 shows that no
  // number was stored, even beside a given 0.
  int32_t end = -1;
  std::string output;
  Mode mode = Mode::kA;
  std::string folder;
  bool keep = false;
};

// The form writes into s while arguments are parsed, so s must outlive the form. The '\0' stands
// where the other options have their short letter: --mode has only its long name. The false on
// b-alias keeps that word out of the refusal message, though it is still accepted as a value.
CommandLineForm FormFor(Settings& s) {
  return {"demo",
          "input file",
          {{'e', "end", WholeNumber(s.end, 0, 9999)},
           {'o', "output", Text(s.output)},
           {'\0', "mode", OneOf<Mode>(s.mode, {{"A", Mode::kA}, {"B", Mode::kB}, {"b-alias", Mode::kB, false}})},
           {'d', "dir", ExistingFolder(s.folder)},
           Flag('k', "keep", s.keep)}};
}

TEST(OptionParser, ReadsEveryFormOfAnOption) {
  struct Case {
    std::vector<std::string> arguments;
    // -1 here means that the row gives no --end; the check of Given("end") is derived from it.
    int32_t end;
    std::string output;
    std::string operand;
    bool keep = false;
  };
  // The rows with 0 and 9999 hold both ends of the accepted range, and "+7" shows that a leading
  // plus sign is read as part of a number.
  const Case cases[] = {
      {{"in"}, -1, "", "in"},
      {{"--end", "449", "in"}, 449, "", "in"},
      {{"--end=449", "in"}, 449, "", "in"},
      {{"-e", "449", "in"}, 449, "", "in"},
      {{"-e449", "in"}, 449, "", "in"},
      {{"in", "-e", "+7"}, 7, "", "in"},          // options after the operand
      {{"-o", "-x", "in"}, -1, "-x", "in"},       // a value may start with '-'
      {{"--output=a=b", "in"}, -1, "a=b", "in"},  // only the first '=' separates
      {{"--", "--end"}, -1, "", "--end"},         // "--" ends the options
      {{"-e", "0", "--", "-"}, 0, "", "-"},
      {{"-"}, -1, "", "-"},  // a lone '-' is an operand
      {{"-e", "9999", "-o", "out dir", "in"}, 9999, "out dir", "in"},
      {{"--keep", "in"}, -1, "", "in", true},  // a flag leaves the next argument alone
      {{"in", "-k", "-e", "3"}, 3, "", "in", true},
      {{"-o", "--keep", "in"}, -1, "--keep", "in"},  // a value, not the flag
      {{"--", "--keep"}, -1, "", "--keep"},
  };
  for (const Case& c : cases) {
    Settings s;
    const ParsedArguments parsed = ParseArguments(c.arguments, FormFor(s));
    // front() needs a non-empty list, so a row without arguments cannot go in this table; the
    // usage error tests have that case.
    SCOPED_TRACE(c.arguments.front());
    EXPECT_EQ(parsed.usage_error, "");
    EXPECT_EQ(parsed.request, CommandLineRequest::kRun);
    EXPECT_EQ(parsed.operand, c.operand);
    EXPECT_EQ(s.end, c.end);
    EXPECT_EQ(s.output, c.output);
    // Given is asked by the long name even where the row used -e. For {"-e", "0", "--", "-"} the
    // end is 0, so it must be true; for {"in"} the end stays -1, so it must be false.
    EXPECT_EQ(parsed.Given("end"), c.end != -1);
    EXPECT_EQ(s.keep, c.keep);
    EXPECT_EQ(parsed.Given("keep"), c.keep);
  }
}

TEST(OptionParser, ChoicesIgnoreLetterCaseAndListOnlyTheListedWords) {
  struct Case {
    std::string value;
    Mode mode;
    std::string error;
  };
  // The refused word C expects kA, the value Settings starts with: a refusal must leave the
  // setting as it was.
  const Case cases[] = {
      {"A", Mode::kA, ""},
      {"b", Mode::kB, ""},
      {"B-ALIAS", Mode::kB, ""},
      {"C", Mode::kA, "--mode takes A or B, not 'C'"},
  };
  // The expected refusal is English, while the default language is Japanese, so this object has to
  // live through the loop and the ChoiceRefusal check after it.
  const EnglishMessagesForTest english;
  for (const Case& c : cases) {
    Settings s;
    const ParsedArguments parsed = ParseArguments({"--mode", c.value, "in"}, FormFor(s));
    EXPECT_EQ(parsed.usage_error, c.error) << c.value;
    EXPECT_EQ(s.mode, c.mode) << c.value;
  }
  // Called directly to check a list longer than the two words of --mode: commas between the words,
  // "or" before the last. The text starts at "takes" because the option's name is put in front by
  // the parser.
  EXPECT_EQ(ChoiceRefusal({"0", "1", "2", "inf"}, "3"), "takes 0, 1, 2 or inf, not '3'");
}

TEST(OptionParser, UsageErrorsNameTheOptionAndTheValue) {
  const TestFolder folder;
  // A message names the option as it was typed, -e or --end, yet both spellings count as one
  // option when it is given twice. "--end=" counts as a missing value, while "--keep=" is refused
  // because the '=' alone already offers one. 10000 is one past the limit, and the number of
  // twenty nines does not fit in 64 bits, so it must be refused and not wrap round into the range.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "no input file given"},
      {{"a", "b"}, "give exactly one input file, not 2: 'a' 'b'"},
      {{"--frames", "3", "in"}, "unknown option --frames"},
      {{"--frames=3", "in"}, "unknown option --frames"},
      {{"-x", "in"}, "unknown option -x"},
      {{"in", "--end"}, "--end needs a value"},
      {{"in", "-e"}, "-e needs a value"},
      {{"--end=", "in"}, "--end needs a value"},
      {{"--end", "abc", "in"}, "--end takes a whole number from 0 to 9999, not 'abc'"},
      {{"-e", "12x", "in"}, "-e takes a whole number from 0 to 9999, not '12x'"},
      {{"-e", " 12", "in"}, "-e takes a whole number from 0 to 9999, not ' 12'"},
      {{"-e", "1.5", "in"}, "-e takes a whole number from 0 to 9999, not '1.5'"},
      {{"-e", "-1", "in"}, "-e takes a whole number from 0 to 9999, not '-1'"},
      {{"-e", "10000", "in"}, "-e takes a whole number from 0 to 9999, not '10000'"},
      {{"-e", "99999999999999999999", "in"}, "-e takes a whole number from 0 to 9999, not '99999999999999999999'"},
      {{"-e", "+", "in"}, "-e takes a whole number from 0 to 9999, not '+'"},
      {{"-e", "1", "--end", "2", "in"}, "--end given twice"},
      {{"--dir", folder / "missing", "in"}, "--dir takes an existing folder, not '" + (folder / "missing") + "'"},
      {{"--keep=yes", "in"}, "--keep takes no value"},
      {{"--keep=", "in"}, "--keep takes no value"},
      {{"-kx", "in"}, "-k takes no value"},
      {{"-k", "--keep", "in"}, "--keep given twice"},
      {{"--keep"}, "no input file given"},
      {{"--help=x"}, "--help takes no value"},
      {{"-hx"}, "-h takes no value"},
      {{"--bogus", "--help"}, "unknown option --bogus"},  // read in order
  };
  const EnglishMessagesForTest english;
  for (const auto& [arguments, error] : cases) {
    Settings s;
    EXPECT_EQ(ParseArguments(arguments, FormFor(s)).usage_error, error);
  }
}

// The same mistakes under the default language: the programs' Japanese.
TEST(OptionParser, UsageErrorsInJapanese) {
  const TestFolder folder;
  // Rows chosen from the English table, plus a refused --mode, so that each kind of sentence is
  // seen with its option and value in the Japanese word order.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "input fileが指定されていません"},
      {{"a", "b"}, "input fileは１つだけ指定して下さい（2個: 'a' 'b'）"},
      {{"--frames=3", "in"}, "不明なオプションです: --frames"},
      {{"in", "-e"}, "-e には値が必要です"},
      {{"--end", "abc", "in"}, "--end には 0 から 9999 までの整数を指定して下さい（'abc' は不可）"},
      {{"-e", "1", "--end", "2", "in"}, "--end が２回指定されています"},
      {{"--dir", folder / "missing", "in"}, "--dir には既存のフォルダを指定して下さい（'" + (folder / "missing") + "' は不可）"},
      {{"--keep=yes", "in"}, "--keep に値は付けられません"},
      {{"--mode", "C", "in"}, "--mode には AまたはB を指定して下さい（'C' は不可）"},
  };
  const JapaneseMessagesForTest japanese;
  for (const auto& [arguments, error] : cases) {
    Settings s;
    EXPECT_EQ(ParseArguments(arguments, FormFor(s)).usage_error, error);
  }
  // The same four words as in the English check: here "、" separates them and "または" stands before
  // the last.
  EXPECT_EQ(ChoiceRefusal({"0", "1", "2", "inf"}, "3"), "には 0、1、2またはinf を指定して下さい（'3' は不可）");
}

TEST(OptionParser, HelpAndVersionRequests) {
  struct Case {
    std::vector<std::string> arguments;
    CommandLineRequest request;
  };
  // Help may come after a complete set of arguments and still wins over the run, as in {"in",
  // "--end", "3", "-h"}.
  const Case cases[] = {
      {{"-h"}, CommandLineRequest::kHelp},
      {{"--help"}, CommandLineRequest::kHelp},
      {{"in", "--end", "3", "-h"}, CommandLineRequest::kHelp},
      {{"-h", "--bogus"}, CommandLineRequest::kHelp},  // what follows is not read
      {{"-V"}, CommandLineRequest::kVersion},
      {{"--version"}, CommandLineRequest::kVersion},
      {{"--", "--help"}, CommandLineRequest::kRun},  // an operand after "--"
  };
  for (const Case& c : cases) {
    Settings s;
    const ParsedArguments parsed = ParseArguments(c.arguments, FormFor(s));
    // {"-h"} has no operand, yet no error may be reported: a help or version request lifts the
    // need for an input file.
    EXPECT_EQ(parsed.usage_error, "") << c.arguments.front();
    EXPECT_EQ(parsed.request, c.request) << c.arguments.front();
  }
}

TEST(OptionParser, AnswersBeforeARun) {
  using enum CommandLineRequest;
  const EnglishMessagesForTest english;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(AnswerWithoutRun(kHelp, "", "demo", "usage: demo FILE\n"), kExitSuccess);
  EXPECT_EQ(AnswerWithoutRun(kVersion, "", "demo", "usage: demo FILE\n"), kExitSuccess);
  EXPECT_EQ(AnswerWithoutRun(kRun, "unknown option -x", "demo", "usage: demo FILE\n"), kExitUsage);
  // No value means that nothing was answered and the run should go ahead. This call must also
  // print nothing, which the exact comparison of both streams below would reveal.
  EXPECT_EQ(AnswerWithoutRun(kRun, "", "demo", "usage: demo FILE\n"), std::nullopt);
  // Fetching the text ends each capture, so failure messages from the checks that follow reach the
  // real streams again.
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Both answers went to standard output in the order of the calls: the usage text unchanged, then
  // the name and version on one line. The usage error went to standard error alone.
  EXPECT_EQ(out, "usage: demo FILE\ndemo " + std::string(ProjectVersion()) + "\n");
  EXPECT_EQ(err, "demo: unknown option -x (see 'demo --help')\n");
  // MAJOR.MINOR.PATCH
  const std::string_view v = ProjectVersion();
  EXPECT_EQ(std::count(v.begin(), v.end(), '.'), 2) << v;
  // Together with the count of dots this accepts a form such as 1.2.3 and refuses 1.2 or 1.2.3-x.
  EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); })) << v;
}

}  // namespace
}  // namespace shell
