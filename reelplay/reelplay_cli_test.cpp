// The command line: options, usage errors and exit statuses.
#include "reelplay/reelplay_cli.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "reelplay/test_movie.h"
#include "shell/console_port.h"
#include "shell/option_parser.h"
#include "shell/test_command_line.h"
#include "shell/test_language.h"

namespace reelplay {
namespace {

// Settings are given in the order movie, frames folder, sheet, video, check series. The cases fix
// four rules: options may stand before or after the movie, "--name=value" equals two arguments,
// file endings match in any letter case, and everything after "--" is an operand. An option also
// takes the next argument whatever it looks like, so "--frames --sheet m" gives a frames folder
// named "--sheet" and the movie "m".
TEST(ParseCommandLine, ReadsOptionsAndTheMovie) {
  struct Case {
    std::vector<std::string> arguments;
    PlaySettings settings;
  };
  const Case cases[] = {
      {{"movie"}, {"movie", "", "", "", ""}},
      {{"--frames", "f", "--sheet", "s.png", "--video", "v.mp4", "--check", "sc/0000.S05", "m/mov.bin"},
       {"m/mov.bin", "f", "s.png", "v.mp4", "sc/0000.S05"}},
      {{"--sheet=S.PNG", "m", "--video=x.MP4"}, {"m", "", "S.PNG", "x.MP4", ""}},
      {{"--", "--frames"}, {"--frames", "", "", "", ""}},
      {{"--frames", "--sheet", "m"}, {"m", "--sheet", "", "", ""}},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    // front() needs at least one argument, which every case above has; an empty list belongs to
    // the usage errors, whose loop prints no argument.
    EXPECT_EQ(parsed.usage_error, "") << c.arguments.front();
    EXPECT_EQ(parsed.settings.movie, c.settings.movie);
    EXPECT_EQ(parsed.settings.frames_folder, c.settings.frames_folder);
    EXPECT_EQ(parsed.settings.sheet_path, c.settings.sheet_path);
    EXPECT_EQ(parsed.settings.video_path, c.settings.video_path);
    EXPECT_EQ(parsed.settings.check_series, c.settings.check_series);
  }
}

// The whole text is compared, so a reworded message must be changed here too. An empty value
// ("--sheet=") counts as a missing one, and both spellings of an option count together, so
// "--video v.mp4 --video=w.mp4" is given twice. "0000.bmp" fails on its ending, while "00.s05"
// passes that test and fails with 6 characters where 8 are needed.
TEST(ParseCommandLine, UsageErrors) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, "no movie folder or file given"},
      {{"a", "b"}, "give exactly one movie folder or file, not 2: 'a' 'b'"},
      {{"--fast", "m"}, "unknown option --fast"},
      {{"-x", "m"}, "unknown option -x"},
      {{"m", "--frames"}, "--frames needs a value"},
      {{"--sheet=", "m"}, "--sheet needs a value"},
      {{"--sheet", "s.bmp", "m"}, "--sheet takes a name ending in .png"},
      {{"--video", "v.mkv", "m"}, "--video takes a name ending in .mp4"},
      {{"--check", "0000.bmp", "m"}, "--check takes an S05 image of the series (NAME0000.s05)"},
      {{"--check", "00.s05", "m"}, "--check takes a name of four digits and .s05 at least"},
      {{"--frames", "a", "--frames", "b", "m"}, "--frames given twice"},
      {{"m", "--play"}, "--play comes first and alone: reelplay --play [FOLDER_OR_FILE]"},
      {{"--video", "v.mp4", "--video=w.mp4", "m"}, "--video given twice"},
  };
  // Stands before the parse because the language is looked up while a message is made:
  // SeriesNameProblem asks for CommandLineLanguage() at that moment.
  const shell::EnglishMessagesForTest english;
  for (const auto& [arguments, error] : cases) EXPECT_EQ(ParseCommandLine(arguments).usage_error, error);
}

// The default language: the programs' Japanese, for the parser's and
// reelplay's own refusals alike.
TEST(ParseCommandLine, UsageErrorsInJapanese) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, "動画のフォルダまたはファイルが指定されていません"},
      {{"--sheet", "s.bmp", "m"}, "--sheet には .png で終わる名前を指定して下さい"},
      {{"--check", "0000.bmp", "m"}, "--check には連番のS05画像を指定して下さい（NAME0000.s05）"},
      {{"--check", "00.s05", "m"}, "--check には4桁の数字と .s05 で終わる名前を指定して下さい"},
      {{"m", "--play"}, "--play は最初に単独で指定して下さい: reelplay --play [FOLDER_OR_FILE]"},
  };
  const shell::JapaneseMessagesForTest japanese;
  for (const auto& [arguments, error] : cases) EXPECT_EQ(ParseCommandLine(arguments).usage_error, error);
}

// Gives back only the exit status. The output goes to the process's own streams, so a test that
// wants the text must capture them itself or use RunCapturing instead.
int RunReelplay(std::vector<std::string> arguments) {
  return shell::RunArguments(RunCommandLine, kProgramName, std::move(arguments));
}

// One movie serves all the runs, and their order counts: the source images are spoilt only after
// the run whose check must succeed.
TEST(RunCommandLine, ExitStatuses) {
  shell::TestFolder folder;
  testing::SeriesPlan plan;
  plan.frames = 4;
  testing::WriteSeries(folder, plan);
  // An ASSERT, since without the movie the statuses below would say nothing about the command
  // line.
  ASSERT_EQ(testing::BuildMovie(folder, plan), "");
  const shell::EnglishMessagesForTest english;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunReelplay({"--help"}), shell::kExitSuccess);
  EXPECT_EQ(RunReelplay({"--bogus", folder.path().string()}), shell::kExitUsage);
  EXPECT_EQ(RunReelplay({folder.path().string()}), shell::kExitSuccess);
  EXPECT_EQ(RunReelplay({"--check", folder / "0000.s05", folder / "mov.bin"}), shell::kExitSuccess);
  // The arguments are well formed and the movie is missing, so this is a failure and not a usage
  // error.
  EXPECT_EQ(RunReelplay({folder / "nothing/here"}), shell::kExitFailure);
  // Every source image becomes 100 bytes long, so the check fails at whichever kept frame it reads
  // first. The movie itself is untouched: only "--check" turns the next run into a failure.
  for (int n = 0; n < plan.frames; ++n) folder.Write(shell::FrameNumberText(n) + ".S05", std::vector<uint8_t>(100, 0));
  EXPECT_EQ(RunReelplay({"--check", folder / "0000.s05", folder.path().string()}), shell::kExitFailure);
  // Both captures end before the texts are examined. Each string holds the output of all the runs
  // together, so a find below shows that some run printed the text, not which one.
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("usage: reelplay"), std::string::npos);
  EXPECT_NE(out.find("kept frames played"), std::string::npos);
  // 128 x 64 is the window of a plan whose width and height are left at their defaults.
  EXPECT_NE(out.find("window   128 x 64 pixels"), std::string::npos) << out;
  EXPECT_NE(err.find("reelplay: unknown option --bogus"), std::string::npos) << err;
}

// The check's line of the report in the user's language.
TEST(RunCommandLine, TheCheckLineInTheUsersLanguage) {
  shell::TestFolder folder;
  testing::SeriesPlan plan;
  // Gives the "3 of 3" of the expected lines: all three frames of this plan are kept and compared.
  plan.frames = 3;
  testing::WriteSeries(folder, plan);
  ASSERT_EQ(testing::BuildMovie(folder, plan), "");
  // The report repeats the series name as it was given, so the same string serves as argument and
  // as part of the expected line.
  const std::string series = folder / "0000.s05";
  const std::pair<shell::MessageLanguage, std::string> cases[] = {
      {shell::MessageLanguage::kJapanese,
       "照合       3 / 3 の採用コマを " + series + " と比べました（ウィンドウを色ごとに）: すべて同じ\n"},
      {shell::MessageLanguage::kEnglish,
       "check    3 of 3 kept frames compared with " + series + " (the window, colour for colour): all equal\n"},
  };
  for (const auto& [language, line] : cases) {
    const shell::FinishedRun run =
        shell::RunCapturing(RunCommandLine, kProgramName, {"--check", series, folder.path().string()}, language);
    EXPECT_EQ(run.status, shell::kExitSuccess) << run.err;
    // A search, because the check's line is only one part of the report.
    EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
  }
}

// A movie that cannot be opened: one line naming the file and the reason,
// in the user's language (the reason in English, as every reason is).
TEST(RunCommandLine, OpenFailuresNameTheFileAndTheReason) {
  // The cases about mov.bin write this index first, so that the index is not what fails.
  const std::vector<uint8_t> index = {4, 0xA4, 0x12, 1, 0, 0, 0, 0, 0, 0};  // one movie piece counted, no entry
  struct Case {
    const char* what;
    std::function<void(const shell::TestFolder&)> make;
    std::string argument;  // inside the folder; "" for the folder itself
    std::string file;      // the file the line names
    std::string japanese, english, reason;
  };
  // The first case has a mov.bin but no index and is reported as a missing IDX00.DAT, so the index
  // is missed before the content of mov.bin matters. The last case shows that the index is looked
  // for beside the named file: "x/mov.bin" leads to "x/IDX00.DAT".
  const std::vector<Case> cases = {
      {"no index", [](const shell::TestFolder& f) { f.Write("mov.bin", {1, 2, 3}); }, "", "IDX00.DAT",
       "ファイルが見つかりません", "file not found", "no such file"},
#ifndef _WIN32  // Windows has no FIFO in its folders
      {"a FIFO as mov.bin",
       [&index](const shell::TestFolder& f) {
         f.Write("IDX00.DAT", index);
         // With no writer at the other end, an ordinary open for reading would block, and the test
         // would hang rather than fail. A failed ASSERT leaves only this lambda; the test goes on
         // with the case.
         ASSERT_EQ(mkfifo((f / "mov.bin").c_str(), 0600), 0);
       },
       "", "mov.bin", "ファイルをオープンできません", "cannot open the file", "not a regular file"},
#endif
      {"a folder named mov.bin",
       [&index](const shell::TestFolder& f) {
         f.Write("IDX00.DAT", index);
         std::filesystem::create_directory(f.path() / "mov.bin");
       },
       "", "mov.bin", "ファイルをオープンできません", "cannot open the file", "it is a folder"},
#ifndef _WIN32  // Windows says "no such folder", naming it
      {"a file where the movie's folder should be", [](const shell::TestFolder& f) { f.Write("x", {1}); },
       "x/mov.bin", "x/IDX00.DAT", "ファイルをオープンできません", "cannot open the file", "not a directory"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh folder for each case, so no index or mov.bin of an earlier case can hide the failure
    // wanted here.
    shell::TestFolder folder;
    c.make(folder);
    const std::string argument = c.argument.empty() ? folder.path().string() : folder / c.argument;
    // Both languages run on the same folder, and only the message before the brackets may change
    // between them.
    for (const shell::MessageLanguage language : {shell::MessageLanguage::kJapanese, shell::MessageLanguage::kEnglish}) {
      const shell::FinishedRun run = shell::RunCapturing(RunCommandLine, kProgramName, {argument}, language);
      const std::string& text = language == shell::MessageLanguage::kJapanese ? c.japanese : c.english;
      EXPECT_EQ(run.status, shell::kExitFailure);
      EXPECT_EQ(run.out, "");
      // All of stderr is compared, so a second line of output would fail as surely as a wrong one.
      EXPECT_EQ(shell::Separated(run.err),
                shell::Separated("reelplay: " + folder / c.file + ": " + text + " (" + c.reason + ")\n"));
    }
  }
}

// Runs reelplay on a movie without the right to read its index, in a child
// process that is not root (root reads the file whatever its permissions;
// the child drops to the user nobody, who may not even enter the folder),
// and ends with reelplay's exit status.
#ifndef _WIN32
[[noreturn]] void RunWithoutReadPermission(const std::string& movie, shell::MessageLanguage language) {
  constexpr uid_t kNobody = 65534;
  // The group goes first: once setuid has given up root, setgid would be refused. Status 2 differs
  // from the 1 the test expects, so a child that cannot drop its rights fails the test.
  if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) std::_Exit(2);
  // Declared outside the branches so that the chosen language lasts until the run below; an object
  // made inside a branch would be gone at its closing brace.
  std::optional<shell::JapaneseMessagesForTest> japanese;
  std::optional<shell::EnglishMessagesForTest> english;
  if (language == shell::MessageLanguage::kJapanese) {
    japanese.emplace();
  } else {
    english.emplace();
  }
  // _Exit skips the exit handlers and static destructors that the child inherited from the test
  // process.
  std::_Exit(shell::RunArguments(RunCommandLine, kProgramName, {movie}));
}

#endif

TEST(RunCommandLine, AnUnreadableIndexIsNamedWithTheReason) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX permission bits and a child dropping to the user nobody";
#else
  // "fast" only forks, so the child works on this very folder, whose path is in the expected line.
  // "threadsafe" would start the test program again and run this test from its beginning.
  GTEST_FLAG_SET(death_test_style, "fast");
  shell::TestFolder folder;
  folder.Write("mov.bin", {1, 2, 3});
  folder.Write("IDX00.DAT", {4, 0xA4, 0x12, 1, 0, 0, 0, 0, 0, 0});
  // Comes after the write, which needs the permission. The file stays in place, so the reason is a
  // refusal and not a missing file.
  std::filesystem::permissions(folder.path() / "IDX00.DAT", std::filesystem::perms::none);
  const std::pair<shell::MessageLanguage, std::string> cases[] = {
      {shell::MessageLanguage::kJapanese, "ファイルをオープンできません"},
      {shell::MessageLanguage::kEnglish, "cannot open the file"},
  };
  for (const auto& [language, text] : cases) {
    const std::string line = "reelplay: " + folder / "IDX00.DAT" + ": " + text + " (permission denied)\n";
    // Eq compares everything the child wrote to stderr, so nothing but the one line may appear
    // there.
    EXPECT_EXIT(RunWithoutReadPermission(folder.path().string(), language), ::testing::ExitedWithCode(1),
                ::testing::Eq(line))
        << shell::LanguageName(language);
  }
#endif
}

TEST(RunCommandLine, HelpAndVersion) {
  shell::ExpectHelpInBothLanguages(RunCommandLine, kProgramName,
                                   "使い方: reelplay [--frames DIR] [--sheet FILE.png] [--video FILE.mp4]",
                                   "usage: reelplay [--frames DIR] [--sheet FILE.png] [--video FILE.mp4]");
  // No language is passed to these runs, so "-h" answers in the default Japanese.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-h"}, "使い方: reelplay [--frames DIR] [--sheet FILE.png] [--video FILE.mp4]\n"},
      {{"-V"}, "reelplay " + std::string(shell::ProjectVersion()) + "\n"},
      {{"--version"}, "reelplay " + std::string(shell::ProjectVersion()) + "\n"},
  };
  for (const auto& [arguments, first_line] : cases) {
    const shell::FinishedRun run = shell::RunCapturing(RunCommandLine, kProgramName, arguments);
    EXPECT_EQ(run.status, shell::kExitSuccess) << arguments.front();
    // Takes the first line with its newline. Without any newline, find gives npos, npos + 1 wraps
    // to 0, and the empty string that results fails the comparison.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), first_line) << arguments.front();
  }
}

// "--play" first asks for the player window, with at most one movie.
TEST(AsksForPlayer, PlayFirstWithAtMostOneMovie) {
  // The problem text counts only where asks is true. A wrong "--play" line still asks for the
  // player, as "--play a b" does, so PlayerArgumentsProblem answers for it and not
  // ParseCommandLine.
  struct Case {
    std::vector<std::string> arguments;
    bool asks;
    std::string problem;
  };
  const shell::EnglishMessagesForTest english;
  const Case cases[] = {
      {{"--play"}, true, ""},
      {{"--play", "out/movie"}, true, ""},
      {{"--play", "a", "b"}, true, "--play takes at most one movie folder or file"},
      {{"--play", ""}, true, "--play was given an empty name"},
      {{"out/movie"}, false, ""},
      {{"out/movie", "--play"}, false, ""},  // the command line's usage error
  };
  for (const Case& c : cases) {
    // Puts the program name in front, as main receives it, so the first argument of a case is
    // argv[1].
    shell::ArgumentVector arguments(kProgramName, c.arguments);
    EXPECT_EQ(AsksForPlayer(arguments.argc(), arguments.argv()), c.asks) << c.arguments.front();
    if (c.asks) {
      EXPECT_EQ(PlayerArgumentsProblem(arguments.argc(), arguments.argv()), c.problem);
    }
  }
}

}  // namespace
}  // namespace reelplay
