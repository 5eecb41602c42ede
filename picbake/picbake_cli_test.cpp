/*
 * Tests the command line from the argument list to the exit status, the printed text and the files
 * left on disk. The parse tests call ParseCommandLine alone; the others go through RunCommandLine
 * with small one-colour bitmaps in test folders. The stop tests install a hook that interrupts the
 * run at its third save and then check which output files remain. They come in two forms, POSIX
 * signals and the Windows console, and a build holds one of them.
 */
#include "picbake/picbake_cli.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "picbake/test_frames.h"
#include "shell/console_port.h"
#include "shell/test_command_line.h"
#include "shell/test_folder.h"
#include "shell/text.h"
#include "shell/whole_file.h"
#ifdef _WIN32
#include "shell/stop_signals_test_win32.h"
#endif

namespace picbake {
namespace {

TEST(PicbakeCommandLine, ParseReadsEverySetting) {
  const shell::TestFolder folder;
  struct Case {
    std::vector<std::string> arguments;
    ConversionSettings expected;
  };
  // Builds the expected settings of a case; an end of 0 stands for a case without --end.
  auto settings = [](std::string name, int32_t start, int32_t end, int32_t offset, bool intermediate, ColourMode mode,
                     int scene, std::string output = "") {
    ConversionSettings s;
    s.source_name = std::move(name);
    s.start = start;
    s.end = end;
    s.offset = offset;
    s.intermediate = intermediate;
    s.colour_mode = mode;
    s.scene_limit = scene;
    s.output_folder = std::move(output);
    return s;
  };
  // --output-dir accepts only an existing folder, so the cases use the test folder itself.
  const std::string dir = folder.path().string();
  // The cases also fix the looser rules of parsing: an end before the start passes, "+7" reads as
  // 7, choices ignore letter case ("b", "ON"), trailing spaces of a file name are kept, and after
  // "--" a name may begin with dashes.
  const Case cases[] = {
      {{"clip0000.bmp"}, settings("clip0000.bmp", 0, 0, 0, true, ColourMode::kPlainCounts, 1)},
      {{"--start", "12", "--end=3", "--offset", "+7", "f.bmp"}, settings("f.bmp", 12, 3, 7, true, ColourMode::kPlainCounts, 1)},
      {{"-s", "5", "-e", "449", "-o", dir, "x0000.bmp"}, settings("x0000.bmp", 5, 449, 0, true, ColourMode::kPlainCounts, 1, dir)},
      {{"-e449", "--output-dir=" + dir, "x0000.bmp"}, settings("x0000.bmp", 0, 449, 0, true, ColourMode::kPlainCounts, 1, dir)},
      {{"--intermediate", "off", "--colour", "D", "--scene", "inf", "--output-dir", dir, "a b.bmp  "},
       settings("a b.bmp  ", 0, 0, 0, false, ColourMode::kCityBlock, kSceneUnlimited, dir)},
      {{"--colour=b", "--scene=0", "--", "--odd0000.bmp"},
       settings("--odd0000.bmp", 0, 0, 0, true, ColourMode::kLogCounts, 0)},
      {{"--colour", "C", "--scene", "2", "y.bmp"}, settings("y.bmp", 0, 0, 0, true, ColourMode::kRootCounts, 2)},
      {{"--scene", "∞", "--intermediate=ON", "y.bmp"}, settings("y.bmp", 0, 0, 0, true, ColourMode::kPlainCounts, kSceneUnlimited)},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.usage_error, "") << c.arguments.front();
    const ConversionSettings& s = parsed.settings;
    const ConversionSettings& e = c.expected;
    EXPECT_EQ(s.source_name, e.source_name);
    EXPECT_EQ(s.start, e.start) << e.source_name;
    EXPECT_EQ(s.end, e.end) << e.source_name;
    EXPECT_EQ(s.offset, e.offset) << e.source_name;
    EXPECT_EQ(s.intermediate, e.intermediate) << e.source_name;
    EXPECT_EQ(s.colour_mode, e.colour_mode) << e.source_name;
    EXPECT_EQ(s.scene_limit, e.scene_limit) << e.source_name;
    EXPECT_EQ(s.output_folder, e.output_folder) << e.source_name;
    // Derived from the expected end, which works because no case passes --end 0. Such a case would
    // need a field of its own.
    EXPECT_EQ(parsed.end_given, e.end != 0) << e.source_name;
  }
}

TEST(PicbakeCommandLine, ParseUsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // A message names the option as it was typed, -e or --end, and quotes the refused value
  // unchanged, leading space included. The same option given in both spellings counts as given
  // twice and is reported by its long name.
  const Case cases[] = {
      {{}, "no BMP file given"},
      {{"a.bmp", "b.bmp"}, "give exactly one BMP file, not 2: 'a.bmp' 'b.bmp'"},
      {{"--frames", "3", "a.bmp"}, "unknown option --frames"},
      {{"-V3", "a.bmp"}, "-V takes no value"},
      {{"a.bmp", "--end"}, "--end needs a value"},
      {{"--end", "abc", "a.bmp"}, "--end takes a whole number from 0 to 9999, not 'abc'"},
      {{"-e", "10000", "a.bmp"}, "-e takes a whole number from 0 to 9999, not '10000'"},
      {{"--start=-1", "a.bmp"}, "--start takes a whole number from 0 to 9999, not '-1'"},
      {{"--start", " 12xyz", "a.bmp"}, "--start takes a whole number from 0 to 9999, not ' 12xyz'"},
      {{"--offset", "8000", "a.bmp"}, "--offset takes a whole number from 0 to 7999, not '8000'"},
      {{"--intermediate", "yes", "a.bmp"}, "--intermediate takes on or off, not 'yes'"},
      {{"--colour", "E", "a.bmp"}, "--colour takes A, B, C or D, not 'E'"},
      {{"--scene", "3", "a.bmp"}, "--scene takes 0, 1, 2 or inf, not '3'"},
      {{"--threads", "0", "a.bmp"}, "--threads takes a whole number from 1 to 64, not '0'"},
      {{"--threads=65", "a.bmp"}, "--threads takes a whole number from 1 to 64, not '65'"},
      {{"-t", "many", "a.bmp"}, "-t takes a whole number from 1 to 64, not 'many'"},
      {{"a.bmp", "--threads"}, "--threads needs a value"},
      {{"-e", "3", "--end", "4", "a.bmp"}, "--end given twice"},
      {{"--output-dir", "/no/such/folder", "a.bmp"}, "--output-dir takes an existing folder, not '/no/such/folder'"},
  };
  // The expected texts are English, so this object has to live as long as the loop below.
  const shell::EnglishMessagesForTest english;
  for (const Case& c : cases) EXPECT_EQ(ParseCommandLine(c.arguments).usage_error, c.error);
}

TEST(PicbakeCommandLine, ParseReadsTheThreadCount) {
  struct Case {
    std::vector<std::string> arguments;
    int threads;
  };
  // 0 is the value left when the option is absent; 64 is the upper limit itself. The last case
  // puts the option after the file name.
  const Case cases[] = {
      {{"a0000.bmp"}, 0},
      {{"--threads", "1", "a0000.bmp"}, 1},
      {{"--threads=3", "a0000.bmp"}, 3},
      {{"-t2", "a0000.bmp"}, 2},
      {{"a0000.bmp", "--threads", "64"}, 64},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.usage_error, "");
    EXPECT_EQ(parsed.threads, c.threads) << c.arguments.size();
    EXPECT_EQ(parsed.settings.source_name, "a0000.bmp");
  }
}

// For tests that need only the exit status; RunCapturing below also returns what was written to
// the output and error streams.
int RunPicbake(std::vector<std::string> arguments) {
  return shell::RunArguments(RunCommandLine, "picbake", std::move(arguments));
}

// The language is Japanese unless a test asks for another, so checks of English text must pass
// kEnglish.
shell::FinishedRun RunCapturing(std::vector<std::string> arguments,
                                shell::MessageLanguage language = shell::MessageLanguage::kJapanese) {
  return shell::RunCapturing(RunCommandLine, "picbake", std::move(arguments), language);
}

TEST(PicbakeCommandLine, ExitStatuses) {
  const shell::TestFolder folder;
  // The width of 8 keeps to the rule that frame widths are multiples of 4.
  folder.Write("s0000.bmp", testing::SolidBitmap(8, 2, {10, 20, 30}));
  folder.Write("s0001.bmp", testing::SolidBitmap(8, 2, {12, 20, 30}));
  // The folder has to exist before the runs, as a missing one is a usage error with status 2
  // rather than a failed run.
  std::filesystem::create_directory(folder.path() / "out");
  EXPECT_EQ(RunPicbake({"--bogus", folder / "s0000.bmp"}), 2);
  EXPECT_EQ(RunPicbake({"-e", "1", "-o", folder / "out", folder / "s0000.bmp"}), 0);
  EXPECT_TRUE(folder.Has("out/TES_0001.bmp"));
  // These runs write over the files of the run before, which must succeed with one thread and with
  // several.
  for (const char* threads : {"1", "3"}) {
    EXPECT_EQ(RunPicbake({"--threads", threads, "--end", "1", "--output-dir", folder / "out", folder / "s0000.bmp"}), 0);
  }
  EXPECT_EQ(RunPicbake({"--threads", "0", folder / "s0000.bmp"}), 2);
  // An end given by the user is taken as it stands: it is not shortened to the frames that exist,
  // so the missing frame fails the run.
  EXPECT_EQ(RunPicbake({"--end", "2", "--output-dir", folder / "out", folder / "s0000.bmp"}), 1);  // no frame 2
  // Both numbers are valid alone, so parsing accepts them. The run refuses their order, which
  // makes the status 1 and not 2.
  EXPECT_EQ(RunPicbake({"--start", "3", "--end", "2", folder / "s0000.bmp"}), 1);
}

TEST(PicbakeCommandLine, HelpAndVersion) {
  shell::ExpectHelpInBothLanguages(RunCommandLine, "picbake", "使い方: picbake [オプション] FILE",
                                   "usage: picbake [options] FILE");
  // In the last case --version comes before an unknown option and still wins: the version is
  // printed with status 0 and no error.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-h"}, "使い方: picbake [オプション] FILE\n"},
      {{"-V"}, "picbake " + std::string(shell::ProjectVersion()) + "\n"},
      {{"--version", "--bogus"}, "picbake " + std::string(shell::ProjectVersion()) + "\n"},
  };
  for (const auto& [arguments, first_line] : cases) {
    const shell::FinishedRun run = RunCapturing(arguments);
    EXPECT_EQ(run.status, 0) << arguments.front();
    // Compares the first line with its newline. Without a newline in the output, npos + 1 wraps to
    // 0 and the empty text fails the comparison.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), first_line) << arguments.front();
    EXPECT_EQ(run.err, "");
  }
  const std::pair<shell::MessageLanguage, std::string> wrong_cases[] = {
      {shell::MessageLanguage::kEnglish, "picbake: unknown option -x (see 'picbake --help')\n"},
      {shell::MessageLanguage::kJapanese, "picbake: 不明なオプションです: -x（'picbake --help' を参照して下さい）\n"},
  };
  // A usage error writes to the error stream alone, so output piped to another program stays
  // empty.
  for (const auto& [language, err] : wrong_cases) {
    const shell::FinishedRun wrong = RunCapturing({"-x", "a0000.bmp"}, language);
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, err);
  }
}

// A usage error and a run's messages in Japanese and in English.
TEST(PicbakeCommandLine, TextsInTheUsersLanguage) {
  using enum shell::MessageLanguage;
  const shell::TestFolder folder;
  folder.Write("s0000.bmp", testing::SolidBitmap(8, 2, {10, 20, 30}));
  // Each entry lists the arguments, the language, the status, and the exact output and error
  // texts. The successful runs give no --end and find a series of one frame, so the summary uses
  // single names instead of ranges. In the last case the start is beyond the series: the end stays
  // at frame 1, and the error names the missing file and the last one that exists. The folder is
  // written as folder / "" in both the arguments and the expected text, so the two match to the
  // character.
  const shell::ExpectedRun runs[] = {
      {{"-e", "abc", "a.bmp"}, kJapanese, 2, "",
       "picbake: -e には 0 から 9999 までの整数を指定して下さい（'abc' は不可）（'picbake --help' を参照して下さい）\n"},
      {{"-e", "abc", "a.bmp"}, kEnglish, 2, "",
       "picbake: -e takes a whole number from 0 to 9999, not 'abc' (see 'picbake --help')\n"},
      {{"--colour", "E", "a.bmp"}, kJapanese, 2, "",
       "picbake: --colour には A、B、CまたはD を指定して下さい（'E' は不可）（'picbake --help' を参照して下さい）\n"},
      {{"a.bmp", "b.bmp"}, kEnglish, 2, "",
       "picbake: give exactly one BMP file, not 2: 'a.bmp' 'b.bmp' (see 'picbake --help')\n"},
      {{"-o", folder / "", folder / "s0000.bmp"}, kJapanese, 0,
       "終了しました\npicbake: 1枚の画面イメージ 0000.S05 とプレビュー TES_0000.bmp を " + (folder / "") +
           " に書き込みました（コマ 0000）\n",
       ""},
      {{"-o", folder / "", folder / "s0000.bmp"}, kEnglish, 0,
       "finished\npicbake: wrote 1 screen image 0000.S05 and its preview TES_0000.bmp in " + (folder / "") +
           " (frame 0000)\n",
       ""},
      {{"-s", "1", "-o", folder / "", folder / "s0000.bmp"}, kEnglish, 1, "",
       "picbake: " + (folder / "s0001.bmp") + ": file not found (no such file; the series ends at s0000.bmp?)\n"},
  };
  shell::ExpectRuns(RunCommandLine, "picbake", runs);
}

// Without --end the range runs from the start to the frame before the first
// missing number, and the last line says what was written where.
TEST(PicbakeCommandLine, WithoutAnEndTheSeriesGoesToItsFirstGap) {
  const shell::TestFolder folder;
  // Frame 3 is left out to make the gap. The first component is 10 × n, at most 40, so each frame
  // has a colour of its own.
  for (int n : {0, 1, 2, 4}) {
    folder.Write("s" + shell::FrameNumberText(n) + ".bmp", testing::SolidBitmap(8, 2, {uint8_t(10 * n), 20, 30}));
  }
  const std::string out = folder / "out";
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::vector<std::string> written;
    std::string summary;
  };
  // The file argument only names the series: the first case passes s0002.bmp and still starts at
  // frame 0. The second starts after the gap, where frame 4 stands alone, and offset 10 moves its
  // output to 0010. The third starts in the gap itself and must write nothing.
  const Case cases[] = {
      {{"-o", out, folder / "s0002.bmp"},
       0,
       {"0000.S05", "0001.S05", "0002.S05", "TES_0000.bmp", "TES_0001.bmp", "TES_0002.bmp"},
       "picbake: wrote 3 screen images 0000.S05 to 0002.S05 and their previews TES_0000.bmp to TES_0002.bmp in " +
           out + " (frames 0000 to 0002)\n"},
      {{"-s", "4", "--offset", "10", "-o", out, folder / "s0000.bmp"},
       0,
       {"0010.S05", "TES_0010.bmp"},
       "picbake: wrote 1 screen image 0010.S05 and its preview TES_0010.bmp in " + out + " (frame 0004)\n"},
      {{"-s", "3", "-o", out, folder / "s0000.bmp"}, 1, {}, ""},  // the missing first frame is the run's failure
  };
  for (const Case& c : cases) {
    // Starts each case with an empty folder, so files of the case before are not taken for its
    // own.
    std::filesystem::remove_all(folder.path() / "out");
    std::filesystem::create_directory(folder.path() / "out");
    const shell::FinishedRun run = RunCapturing(c.arguments, shell::MessageLanguage::kEnglish);
    EXPECT_EQ(run.status, c.status) << run.err;
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "out")) {
      written.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order. Sorted by name, the digits of the .S05 files come
    // before the "T" of the previews, as in the expected lists.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, c.written);
    if (c.status == 0) {
      EXPECT_EQ(run.out, "finished\n" + c.summary);
    } else {
      EXPECT_EQ(run.out, "");
      // Only the reason is looked for, because the full message also holds the path of the test
      // folder.
      EXPECT_NE(run.err.find(shell::EnglishMessage(shell::kFileNotFound)), std::string::npos) << run.err;
    }
  }
}

#ifndef _WIN32  // stop requests sent as POSIX signals
// Counts the saves of the process that runs the conversion. The death test runs it in a child
// process, so the parent's count stays 0 and the second thread count starts afresh too.
int saves_before_stop = 0;
// Raises the signal from inside the third save, so the request arrives while a file is being
// written and not between two files.
shell::FileOutcome StopAtTheThirdSave(std::string_view) {
  if (++saves_before_stop == 3) raise(SIGTERM);
  return {};
}

// A termination request during the third file's write: on one thread the
// two files of frame 0 stay and the third is dropped with its temporary; on
// two, whose frames are written side by side, the files that stay are whole
// and come in order with none missing before them. The run ends with
// "中止しました" and the status of the signal.
TEST(PicbakeCommandLine, ATerminationRequestKeepsOnlyWholeFiles) {
  // The "threadsafe" style would run the test again from its beginning in the child, which would
  // make another TestFolder; the parent would then find its own output folder empty.
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this test's folder
  const shell::TestFolder folder;
  for (int n = 0; n < 6; ++n) {
    folder.Write("s" + shell::FrameNumberText(n) + ".bmp", testing::SolidBitmap(8, 2, {uint8_t(10 * n), 20, 30}));
  }
  std::filesystem::create_directory(folder.path() / "whole");
  // An undisturbed run gives the files to compare with. It comes before the hook is set, and the
  // test ends here if it fails, as the later checks would mean nothing.
  ASSERT_EQ(RunPicbake({"--end", "5", "--output-dir", folder / "whole", folder / "s0000.bmp"}), 0);
  // The order in which files must appear: for each frame the screen image, then its preview, 12
  // names in all.
  std::vector<std::string> in_order;
  for (int n = 0; n < 6; ++n) {
    in_order.push_back(shell::FrameNumberText(n) + ".S05");
    in_order.push_back("TES_" + shell::FrameNumberText(n) + ".bmp");
  }
  for (const char* threads : {"1", "2"}) {
    const std::string out = "out" + std::string(threads);
    std::filesystem::create_directory(folder.path() / out);
    // The block runs in the child, so the hook is never set in the test process itself. 143 is 128
    // + 15, the number of SIGTERM, and the text is looked for in what the child writes to its
    // error stream.
    EXPECT_EXIT(
        {
          shell::SetSaveHook(StopAtTheThirdSave);
          std::exit(RunPicbake({"--end", "5", "--threads", threads, "--output-dir", folder / out, folder / "s0000.bmp"}));
        },
        ::testing::ExitedWithCode(143), "中止しました")
        << threads;
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / out)) {
      written.push_back(entry.path().filename().string());
    }
    // Sorts by place in in_order, since by name 0001.S05 would come before TES_0000.bmp. A name
    // not in the list, such as a leftover temporary, gets the end position, sorts last and fails
    // the checks below.
    std::sort(written.begin(), written.end(), [&](const std::string& a, const std::string& b) {
      return std::find(in_order.begin(), in_order.end(), a) < std::find(in_order.begin(), in_order.end(), b);
    });
    if (std::string(threads) == "1") {
      EXPECT_EQ(written, (std::vector<std::string>{"0000.S05", "TES_0000.bmp"}));
    } else {
      // Fewer files than the full 12 shows that the stop cut the run short. It also keeps
      // std::equal within in_order, as that call takes no end for its second range.
      ASSERT_LT(written.size(), in_order.size());
      EXPECT_TRUE(std::equal(written.begin(), written.end(), in_order.begin())) << ::testing::PrintToString(written);
      // How many files remain may vary with two threads, so each one is compared byte for byte
      // with the undisturbed run.
      for (const std::string& name : written) {
        EXPECT_EQ(folder.Read(out + "/" + name), folder.Read("whole/" + name)) << name;
      }
    }
  }
}
#else  // stop requests from the Windows console
int saves_before_ctrl_c = 0;
// Presses Ctrl-C from inside the third save; the count belongs to the child process that makes the
// run.
shell::FileOutcome PressCtrlCAtTheThirdSave(std::string_view) {
  if (++saves_before_ctrl_c == 3) shell::PressCtrlC();
  return {};
}

// Ctrl-C pressed in the console during the third file's write, on one
// thread: the two files of frame 0 stay, the third is dropped with its
// temporary, the run ends with "中止しました" and status 130, as on Linux.
TEST(PicbakeCommandLine, CtrlCKeepsOnlyWholeFiles) {
  // The test plays two parts. Started as the console child, it gets the folder as its argument,
  // makes the interrupted run and exits. This has to come first: std::exit keeps the child from
  // going on to make folders and start a child of its own.
  if (const auto folder = shell::ConsoleChildArgument()) {
    shell::SetSaveHook(PressCtrlCAtTheThirdSave);
    // The parent looks for the Japanese message in the child's output, so the language is set here
    // in the child.
    const shell::JapaneseMessagesForTest japanese;
    std::exit(RunPicbake({"--end", "5", "--threads", "1", "--output-dir", *folder + "/out", *folder + "/s0000.bmp"}));
  }
  // The child's output goes to a folder of its own, apart from the frames and the results.
  const shell::TestFolder folder, log;
  for (int n = 0; n < 6; ++n) {
    folder.Write("s" + shell::FrameNumberText(n) + ".bmp", testing::SolidBitmap(8, 2, {uint8_t(10 * n), 20, 30}));
  }
  std::filesystem::create_directory(folder.path() / "out");
  // Starts this same test again in a new console, so the Ctrl-C reaches the child and not the
  // console the tests run in. The call returns the child's exit status and the text it wrote.
  const shell::ChildExit child = shell::RunThisTestInAConsoleOfItsOwn(shell::Utf8Text(folder.path()), log / "child.txt");
  EXPECT_EQ(child.status, shell::kExitCancelled) << child.output;
  EXPECT_NE(child.output.find("picbake: 中止しました"), std::string::npos) << child.output;
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "out")) {
    written.push_back(entry.path().filename().string());
  }
  // Plain name order is enough here: with one thread only the two files of frame 0 are expected,
  // and "0" sorts before "T". A leftover temporary would make the list longer and fail the check.
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"0000.S05", "TES_0000.bmp"}));
}
#endif

}  // namespace
}  // namespace picbake
