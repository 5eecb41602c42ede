/*
 * Runs the reelpack command line inside the test process and checks what a user would meet: the
 * exit status, the text on stdout and stderr, and the files left in the output folder. The tests
 * that build a movie write synthetic S05 pictures into one folder, pass an argument list to
 * RunCommandLine through RunWith or RunCapturing, and read the results back from another folder.
 * The pictures come from a fixed byte or a fixed seed, so expected messages can hold literal
 * numbers. The search thread count belongs to the whole process, so the test of --threads sets it
 * again at its end.
 */
#include "reelpack/reelpack_cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "reelpack/palette_order.h"
#include "reelpack/search_workspace.h"
#include "reelpack/test_frames.h"
#include "shell/console_port.h"
#include "shell/option_parser.h"
#include "shell/test_command_line.h"
#include "shell/test_folder.h"
#include "shell/text.h"

namespace reelpack {
namespace {

// Gives back the exit status alone. The program name is passed separately, so a list holds just
// what a user types after it.
int RunWith(std::vector<std::string> arguments) {
  return shell::RunArguments(RunCommandLine, "reelpack", std::move(arguments));
}

TEST(CommandLine, UsageErrors) {
  shell::TestFolder folder;
  // The numbers sit on the edges of their ranges: levels 0 and 11 around 1 to 10, 65 threads above
  // the 64 accepted in a later test, -e 8000 after the last frame number 7999. Other lists leave
  // out a value, name an unknown option or a folder that is not there, give no file or two, or
  // repeat an option. This test writes no frames, so status 2 instead of 1 also shows that the
  // arguments are refused before a picture is loaded.
  const std::vector<std::vector<std::string>> cases = {
      {"--level", "0", "0000.s05"}, {"--level", "11", "0000.s05"}, {"--level", "x", "0000.s05"},
      {"--end"},                    {"--output-dir", folder / "missing", "0000.s05"},
      {"--depth", "3", "0000.s05"}, {},
      {"a0000.s05", "b0000.s05"},   {"--threads", "0", "0000.s05"},
      {"--threads", "65", "0000.s05"}, {"--threads=x", "0000.s05"},
      {"0000.s05", "--threads"},    {"--width", "258", "0000.s05"},
      {"--height=15", "0000.s05"},  {"-e", "8000", "0000.s05"},
      {"-e", "1", "-e", "2", "0000.s05"},
  };
  for (const auto& args : cases) {
    // One list is empty, so args[0] may be read only after the empty() check.
    EXPECT_EQ(RunWith(args), shell::kExitUsage) << (args.empty() ? "" : args[0]);
  }
}

TEST(CommandLine, BuildsIntoTheOutputFolder) {
  shell::TestFolder frames, out;
  format::WindowGeometry g = format::MakeWindowGeometry(32, 16);
  std::vector<uint8_t> window(static_cast<size_t>(g.Bytes()), 0x21);
  // Writes 0000.S05 and 0001.S05, so 1 is the highest end number this folder can satisfy.
  for (int n = 0; n < 2; ++n) frames.Write(shell::FrameNumberText(n) + ".S05", testing::MakeS05(g, window));
  EXPECT_EQ(RunWith({"-e1", "--width", "32", "--height", "16", "--level", "2", "--output-dir",
                     out.path().string(), frames / "0000.S05"}),
            shell::kExitSuccess);
  // The whole listing is compared, so a stray temporary file in the output folder would fail the
  // test too.
  EXPECT_EQ(out.Entries(), (std::vector<std::string>{"IDX00.DAT", "mov.bin"}));
  // The run's own checks answer with status 1, as a failed load does.
  EXPECT_EQ(RunWith({"--width", "185", frames / "0000.S05"}), shell::kExitFailure);
  // Frame 0002 was never written. An end number given outright makes that gap a failure, while a
  // run without --end stops quietly before it.
  EXPECT_EQ(RunWith({"--end", "2", "--output-dir", out.path().string(), frames / "0000.S05"}),
            shell::kExitFailure);
}

// Keeps stdout and stderr along with the status. Calls that name no language get Japanese, which
// is why the first lines expected for -h are Japanese.
shell::FinishedRun RunCapturing(std::vector<std::string> arguments,
                                shell::MessageLanguage language = shell::MessageLanguage::kJapanese) {
  return shell::RunCapturing(RunCommandLine, "reelpack", std::move(arguments), language);
}

TEST(CommandLine, HelpAndVersion) {
  shell::ExpectHelpInBothLanguages(RunCommandLine, "reelpack", "使い方: reelpack [オプション] FILE",
                                   "usage: reelpack [options] FILE");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-h"}, "使い方: reelpack [オプション] FILE\n"},
      {{"-V"}, "reelpack " + std::string(shell::ProjectVersion()) + "\n"},
      {{"--version"}, "reelpack " + std::string(shell::ProjectVersion()) + "\n"},
  };
  for (const auto& [args, first_line] : cases) {
    const shell::FinishedRun run = RunCapturing(args);
    EXPECT_EQ(run.status, shell::kExitSuccess) << args.front();
    // The cut includes the newline. Without one, find gives npos, npos + 1 wraps to 0 and the
    // piece is empty, so output lacking a line end fails the comparison.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), first_line) << args.front();
  }
  const std::pair<shell::MessageLanguage, std::string> wrong_cases[] = {
      {shell::MessageLanguage::kEnglish,
       "reelpack: --level takes a whole number from 1 to 10, not '11' (see 'reelpack --help')\n"},
      {shell::MessageLanguage::kJapanese,
       "reelpack: --level には 1 から 10 までの整数を指定して下さい（'11' は不可）（'reelpack --help' を参照して下さい）\n"},
  };
  for (const auto& [language, err] : wrong_cases) {
    // The same bad level as in UsageErrors, here for its wording: stderr must equal the message
    // exactly, so nothing may be printed before or after it.
    const shell::FinishedRun wrong = RunCapturing({"--level", "11", "0000.s05"}, language);
    EXPECT_EQ(wrong.status, shell::kExitUsage);
    EXPECT_EQ(wrong.err, err);
  }
}

// Without --end the movie takes the series from 0000 to the frame before the
// first missing number; the last line gives kept and dropped frames, the
// stream against its limit and where to look.
TEST(CommandLine, WithoutAnEndTheSeriesGoesToItsFirstGap) {
  shell::TestFolder frames, out;
  format::WindowGeometry g = format::MakeWindowGeometry(32, 16);
  std::vector<uint8_t> window(static_cast<size_t>(g.Bytes()), 0x21);
  // Leaves number 2 out, so the series has a gap with a frame standing behind it.
  for (int n : {0, 1, 3}) frames.Write(shell::FrameNumberText(n) + ".S05", testing::MakeS05(g, window));
  const std::string folder = out.path().string();
  for (const shell::MessageLanguage language : {shell::MessageLanguage::kJapanese, shell::MessageLanguage::kEnglish}) {
    SCOPED_TRACE(shell::LanguageName(language));
    // The file named is the one behind the gap. It tells the run which series to read, not where
    // to start or stop, so frames 0 and 1 make the movie. The second language builds over the
    // first one's files.
    const shell::FinishedRun run =
        RunCapturing({"--width=32", "--height", "16", "-l", "1", "-o", folder, frames / "0003.S05"}, language);
    ASSERT_EQ(run.status, shell::kExitSuccess) << run.err;
    // The size is taken from the file just written, so a change in the encoder's output does not
    // break the expected summary.
    const std::string stream = std::to_string(out.Read("mov.bin").size());
    // The index takes 5 bytes for each kept frame and 10 more, here 20; a third frame would make
    // it 25.
    ASSERT_EQ(out.Read("IDX00.DAT").size(), 5u * 2 + 10);  // frames 0 and 1 kept, nothing of 3
    if (language == shell::MessageLanguage::kJapanese) {
      EXPECT_EQ(run.out, "2コマ作成できました\nreelpack: 採用 2 コマ（全 2 コマ中）、省略 0 コマ; mov.bin " + stream +
                             " バイト、0%（上限 12,582,912 バイト）; 書き込み先 " + folder + "; 見るには: reelplay " +
                             folder + "\n");
    } else {
      EXPECT_EQ(run.out, "2 frames made\nreelpack: kept 2 of 2 frames, 0 dropped; mov.bin " + stream +
                             " bytes, 0% of the 12,582,912 limit; written to " + folder + "; to see it: reelplay " +
                             folder + "\n");
    }
  }

  // A folder the shell would split is quoted in the suggested command.
  std::filesystem::create_directory(out.path() / "my movie");
  // The same string is passed to -o and looked for in the summary, so the folder must be shown as
  // it was given.
  const std::string spaced = folder + "/my movie";
  const shell::FinishedRun quoted = RunCapturing({"--width=32", "--height=16", "-l1", "-o", spaced, frames / "0000.S05"},
                                                 shell::MessageLanguage::kEnglish);
  ASSERT_EQ(quoted.status, shell::kExitSuccess) << quoted.err;
#ifdef _WIN32
  const std::string quote = "\"";  // the command prompt's
#else
  const std::string quote = "'";
#endif
  EXPECT_NE(quoted.out.find("; to see it: reelplay " + quote + spaced + quote + "\n"), std::string::npos) << quoted.out;
}

// Pictures larger than the window: the summary says so after the stream's
// size, naming the options; the movie is made all the same.
TEST(CommandLine, TheSummaryNotesPicturesBeyondTheWindow) {
  shell::TestFolder frames, out;
  format::WindowGeometry g = format::MakeWindowGeometry(32, 16);
  std::vector<uint8_t> image = testing::MakeS05(g, std::vector<uint8_t>(static_cast<size_t>(g.Bytes()), 0x21));
  image[format::kS05PixelOffset + 40 * format::kScreenLineBytes + 3] = 0x30;  // a pixel below the window
  frames.Write("0000.S05", image);
  const std::string folder = out.path().string();
  const shell::MessageLanguage japanese = shell::MessageLanguage::kJapanese, english = shell::MessageLanguage::kEnglish;
  struct Case {
    shell::MessageLanguage language;
    std::string note;
  };
  // Each text includes the end of the part before the note and the start of the part after it,
  // which pins the note's place in the summary as well as its wording.
  const Case cases[] = {
      {japanese, "バイト）; 画像がウィンドウ（32 × 16）からはみ出しています: 右か下の部分は動画に入っていません; "
                 "--width/--height を見て下さい; 書き込み先 " + folder + ";"},
      {english, "limit; the pictures reach beyond the window (32 × 16): their right or bottom part is not in the "
                "movie; see --width/--height; written to " + folder + ";"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(shell::LanguageName(c.language));
    const shell::FinishedRun run = RunCapturing({"--width=32", "--height=16", "-l1", "-o", folder, frames / "0000.S05"},
                                                c.language);
    ASSERT_EQ(run.status, shell::kExitSuccess) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(c.note), std::string::npos) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;  // the message and the summary
  }
  // The whole picture in the window: no note.
  const shell::FinishedRun whole = RunCapturing({"--width=32", "--height=48", "-l1", "-o", folder, frames / "0000.S05"},
                                                english);
  ASSERT_EQ(whole.status, shell::kExitSuccess) << whole.err;
  // Looks for an English word, so it proves something only because this run was asked for English.
  EXPECT_EQ(whole.out.find("beyond"), std::string::npos) << whole.out;
}

// A run that keeps no frame ends with one line on stderr and exit status 1:
// where no movie stood it wrote the pair empty, over an earlier movie it
// wrote nothing.
TEST(CommandLine, AMovieWithoutAFrameIsAFailure) {
  shell::TestFolder frames;
  // The runs below give no size options, so the picture is made for 184 by 138, the size the
  // dialog also starts with.
  format::WindowGeometry g = format::MakeWindowGeometry(184, 138);
  // The standard fixes the sequence mt19937 gives for a seed, so the 8 ticks in the expected
  // reason hold on every platform. Another seed or mask may need another number there.
  std::mt19937 rng(9);
  std::vector<uint8_t> noise(static_cast<size_t>(g.Bytes()));
  // The mask sets the low bit of both halves of the byte, so neither pixel is 0: 0x20, for
  // example, becomes 0x31.
  for (auto& byte : noise) byte = static_cast<uint8_t>(rng() | 0x11);  // far more changes than a frame's time allows
  frames.Write("0000.S05", testing::MakeS05(g, noise));
  const std::string reason = " (the first frame needs 8 ticks to be drawn, it is shown for 2)\n";
  struct Case {
    shell::MessageLanguage language;
    bool earlier_movie;
    std::string line;
  };
  const Case cases[] = {
      {shell::MessageLanguage::kJapanese, false,
       "reelpack: 採用できたコマがありません: どのコマも見せる時間のうちに描き切れませんでした。空の mov.bin と "
       "IDX00.DAT を書きました" + reason},
      {shell::MessageLanguage::kEnglish, false,
       "reelpack: no frame could be kept: each needed more time to draw than it is shown for; mov.bin and IDX00.DAT "
       "were written empty" + reason},
      {shell::MessageLanguage::kJapanese, true,
       "reelpack: 採用できたコマがありません: どのコマも見せる時間のうちに描き切れませんでした。前の mov.bin と "
       "IDX00.DAT はそのままです" + reason},
      {shell::MessageLanguage::kEnglish, true,
       "reelpack: no frame could be kept: each needed more time to draw than it is shown for; the earlier mov.bin "
       "and IDX00.DAT were left as they were" + reason},
  };
  // Stand for a movie made earlier. The index has 15 bytes, the length for one frame (5 + 10), so
  // it can be told from the 10 bytes of an empty one.
  const std::vector<uint8_t> stream = {7, 7, 7}, index = {4, 0xA4, 0x12, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(shell::LanguageName(c.language)) + (c.earlier_movie ? ", earlier movie" : ""));
    // A new folder for each case: in a shared one, the empty pair written by the first case would
    // already stand there for the next.
    shell::TestFolder out;
    if (c.earlier_movie) {
      out.Write("mov.bin", stream);
      out.Write("IDX00.DAT", index);
    }
    const shell::FinishedRun run = RunCapturing({"-l", "1", "-o", out.path().string(), frames / "0000.S05"}, c.language);
    EXPECT_EQ(run.status, shell::kExitFailure);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.line);
    // The names are the same in both outcomes; the contents checked next tell an untouched movie
    // from a newly written empty one.
    EXPECT_EQ(out.Entries(), (std::vector<std::string>{"IDX00.DAT", "mov.bin"}));
    EXPECT_EQ(out.Read("mov.bin"), c.earlier_movie ? stream : std::vector<uint8_t>{});
    EXPECT_EQ(out.Read("IDX00.DAT").size(), c.earlier_movie ? index.size() : 10u);
  }
}

TEST(CommandLine, ThreadsAreSetForTheRunsSearch) {
  shell::TestFolder frames, out;
  format::WindowGeometry g = format::MakeWindowGeometry(32, 16);
  std::vector<uint8_t> window(static_cast<size_t>(g.Bytes()), 0x21);
  frames.Write("0000.S05", testing::MakeS05(g, window));
  struct Case {
    std::vector<std::string> threads_option;
    int expected;
  };
  // What a run without --threads should use: the processors available, up to a fixed cap.
  const int automatic = std::min(UsableProcessors(), kAutoSearchThreads);
  // 64 is expected as given, whatever the number of processors. The case without an option comes
  // last, after -t2, so a count left over from the run before would show unless the automatic
  // count is also 2.
  for (const Case& c : {Case{{"--threads", "3"}, 3}, Case{{"--threads=1"}, 1}, Case{{"--threads", "64"}, 64},
                        Case{{"-t2"}, 2}, Case{{}, automatic}}) {
    std::vector<std::string> args = c.threads_option;
    for (std::string arg : {"--width", "32", "--height", "16", "--output-dir"}) args.push_back(arg);
    args.push_back(out.path().string());
    args.push_back(frames / "0000.S05");
    EXPECT_EQ(RunWith(args), shell::kExitSuccess);
    // Read after the run has ended: the count stays set in the process.
    EXPECT_EQ(SearchThreads(), c.expected) << (c.threads_option.empty() ? "none" : c.threads_option[0]);
  }
  // Keeps the last count from reaching later tests. The checks above are EXPECTs, which do not
  // leave the test, so a failed one still gets here.
  SetSearchThreads(0);
}

}  // namespace
}  // namespace reelpack
