/*
 * Runs the real command line entry in process and checks what a caller sees: exit status, standard
 * output and standard error. RunWith yields the status alone, while RunCapturing also keeps both
 * texts and sets the message language. Tests that split write their streams and index into a
 * temporary folder first, then compare the index bytes or the closing line.
 */
#include "bankcut/bankcut_cli.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/option_parser.h"
#include "shell/test_command_line.h"
#include "shell/test_folder.h"

namespace bankcut {
namespace {

int RunWith(std::vector<std::string> arguments) {
  return shell::RunArguments(RunCommandLine, "bankcut", std::move(arguments));
}

// Status 2 stands for wrong arguments, even when both name the same existing file. Status 1 covers
// a name the split refuses (movie.bin) and a file that is not there (sub/mov.bin).
TEST(BankcutCommandLine, ExitStatuses) {
  shell::TestFolder folder;
  folder.Write("mov.bin", {1, 2, 3});
  folder.Write("wav.bin", {4, 5});
  folder.Write("IDX00.DAT", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0});
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"-h"}, 0},
      {{}, 2},
      {{"-x"}, 2},
      {{folder / "mov.bin", folder / "mov.bin"}, 2},
      {{folder / "movie.bin"}, 1},
      {{folder / "sub/mov.bin"}, 1},
      {{"--", folder / "mov.bin"}, 0},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "'" + a + "' ";
    EXPECT_EQ(RunWith(c.args), c.status) << shown;
  }
  // Only the last case gets as far as splitting. The 2 sound bytes make one piece, so byte 4 goes
  // from 0 to 1 and the other nine keep their values.
  EXPECT_EQ(folder.Read("IDX00.DAT"), (std::vector<uint8_t>{0, 0, 0, 1, 1, 0, 0, 0, 0, 0}));
}

// Japanese is the default, which is why the "-h" case below expects the Japanese usage line.
shell::FinishedRun RunCapturing(std::vector<std::string> arguments,
                                shell::MessageLanguage language = shell::MessageLanguage::kJapanese) {
  return shell::RunCapturing(RunCommandLine, "bankcut", std::move(arguments), language);
}

TEST(BankcutCommandLine, HelpAndVersion) {
  shell::ExpectHelpInBothLanguages(RunCommandLine, "bankcut", "使い方: bankcut [--] PATH/mov.bin",
                                   "usage: bankcut [--] PATH/mov.bin");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-h"}, "使い方: bankcut [--] PATH/mov.bin\n"},
      {{"-V"}, "bankcut " + std::string(shell::ProjectVersion()) + "\n"},
      {{"--version"}, "bankcut " + std::string(shell::ProjectVersion()) + "\n"},
  };
  for (const auto& [args, first_line] : cases) {
    const shell::FinishedRun run = RunCapturing(args);
    EXPECT_EQ(run.status, 0) << args.front();
    // Compares the first line with its line break. Output without a break would fail: npos + 1
    // wraps to 0, so the substring is empty.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), first_line) << args.front();
  }
  const std::pair<shell::MessageLanguage, std::string> wrong_cases[] = {
      {shell::MessageLanguage::kEnglish,
       "bankcut: give exactly one mov.bin, not 2: 'a/mov.bin' 'b/mov.bin' (see 'bankcut --help')\n"},
      {shell::MessageLanguage::kJapanese,
       "bankcut: mov.binは１つだけ指定して下さい（2個: 'a/mov.bin' 'b/mov.bin'）（'bankcut --help' を参照して下さい）\n"},
  };
  for (const auto& [language, err] : wrong_cases) {
    // Neither path has to exist, as two files are refused for their number.
    const shell::FinishedRun wrong = RunCapturing({"a/mov.bin", "b/mov.bin"}, language);
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, err);
  }
}

// The last line names the pieces written, with the prefix of the names, in
// the user's language.
TEST(BankcutCommandLine, TheSummaryNamesThePieces) {
  // The expected line is put together from these parts; `in` is the text between the pieces and
  // the folder.
  struct Case {
    std::string prefix;
    size_t movie_bytes, sound_bytes;
    shell::MessageLanguage language;
    std::string finished, pieces, in;
  };
  using enum shell::MessageLanguage;
  // The sizes sit on both sides of a piece boundary: 524289 bytes is one over and needs 2 pieces,
  // while 3 * 524288 fills exactly 3 and must not start a fourth.
  const Case cases[] = {
      {"", 3, 2, kEnglish, "finished",
       "wrote mov00.BIN (1 piece) and wav00.BIN (1 piece), and 1 as the sound piece count into IDX00.DAT", ", in "},
      {"demo", 524289, 3 * 524288, kEnglish, "finished",
       "wrote demomov00.BIN to demomov01.BIN (2 pieces) and demowav00.BIN to demowav02.BIN (3 pieces), and 3 as the "
       "sound piece count into demoIDX00.DAT", ", in "},
      {"demo", 524289, 3 * 524288, kJapanese, "終了しました",
       "demomov00.BIN〜demomov01.BIN（2 個） と demowav00.BIN〜demowav02.BIN（3 個） を書き込み、音声のピースの数 3 を "
       "demoIDX00.DAT に記入しました", "（"},
  };
  for (const Case& c : cases) {
    shell::TestFolder folder;
    folder.Write(c.prefix + "mov.bin", std::vector<uint8_t>(c.movie_bytes, 1));
    folder.Write(c.prefix + "wav.bin", std::vector<uint8_t>(c.sound_bytes, 2));
    folder.Write(c.prefix + "IDX00.DAT", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0});
    const shell::FinishedRun run = RunCapturing({folder / (c.prefix + "mov.bin")}, c.language);
    EXPECT_EQ(run.status, 0) << run.err;
    // The Japanese line puts the folder in full-width brackets: `in` opens them and this closes
    // them. The English line ends with the folder.
    const std::string end = c.language == kJapanese ? "）" : "";
    EXPECT_EQ(run.out, c.finished + "\nbankcut: " + c.pieces + c.in + (folder / "") + end + "\n");
  }
}

}  // namespace
}  // namespace bankcut
