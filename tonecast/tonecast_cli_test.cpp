/*
 * Runs the command line inside the test process on small WAVE files built in memory, and checks
 * the exit status, both output streams and the bytes of wav.bin. RunWith yields just the status,
 * while RunCapturing also yields the texts, in a chosen language. Each test that converts writes
 * its input into a folder of its own first, and wav.bin is then looked for beside that input.
 */
#include "tonecast/tonecast_cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "shell/option_parser.h"
#include "shell/test_command_line.h"
#include "shell/test_folder.h"

namespace tonecast {
namespace {

int RunWith(std::vector<std::string> arguments) {
  return shell::RunArguments(RunCommandLine, "tonecast", std::move(arguments));
}

// PCM mono 15,700 Hz 8-bit with the samples given (fewer than 200).
std::vector<uint8_t> TinyWave(std::vector<uint8_t> samples = {200}) {
  // What follows the RIFF size field apart from the samples: "WAVE" (4), the fmt chunk (8 + 16)
  // and the data chunk's header (8).
  constexpr uint8_t kHeaderAfterRiffSize = 36;
  // Both sizes are written as a single byte with zeros above it, so 36 + count has to stay below
  // 256.
  const auto count = static_cast<uint8_t>(samples.size());
  // The bytes 0x54, 0x3D are 15700 with the low byte first. They appear twice because at one byte
  // per frame the byte rate equals the sample rate.
  const std::vector<uint8_t> header = {
      'R', 'I', 'F', 'F', uint8_t(kHeaderAfterRiffSize + count), 0, 0, 0, 'W', 'A', 'V', 'E',
      'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x54, 0x3D, 0, 0, 0x54, 0x3D, 0, 0, 1, 0, 8, 0,
      'd', 'a', 't', 'a', count, 0, 0, 0};
  // Sized once and filled: GCC 12 misreads the copy of an insert that grows
  // the header's vector (-Warray-bounds, "offset 44 is out of the bounds").
  std::vector<uint8_t> f(header.size() + samples.size());
  std::copy(header.begin(), header.end(), f.begin());
  std::copy(samples.begin(), samples.end(), f.begin() + static_cast<std::ptrdiff_t>(header.size()));
  return f;
}

TEST(TonecastCommandLine, ExitStatuses) {
  shell::TestFolder folder;
  folder.Write("in.wav", TinyWave());
  // Status 2 is for a wrong set of arguments, 1 for a run that took its one argument and failed.
  // An empty string still counts as an argument, hence 1 where no argument at all gives 2.
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--help"}, 0},
      {{}, 2},
      {{"--level", "3"}, 2},
      {{folder / "in.wav", folder / "in.wav"}, 2},
      {{folder / "missing.wav"}, 1},
      {{folder / "in.txt"}, 1},
      {{""}, 1},
      {{"-x", folder / "in.wav"}, 2},
      {{"--", folder / "in.wav"}, 0},
      {{folder / "in.wav  "}, 0},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The quotes make an empty argument and trailing spaces visible in a failure message.
    for (const std::string& a : c.args) shown += "'" + a + "' ";
    EXPECT_EQ(RunWith(c.args), c.status) << shown;
  }
  // Two of the cases convert in.wav, yet one byte is left: the second run replaced wav.bin and did
  // not append to it. An 8-bit mono sample passes through unchanged.
  EXPECT_EQ(folder.Read("wav.bin"), std::vector<uint8_t>{200});
}

shell::FinishedRun RunCapturing(std::vector<std::string> arguments,
                                shell::MessageLanguage language = shell::MessageLanguage::kJapanese) {
  return shell::RunCapturing(RunCommandLine, "tonecast", std::move(arguments), language);
}

TEST(TonecastCommandLine, HelpAndVersion) {
  shell::ExpectHelpInBothLanguages(RunCommandLine, "tonecast", "使い方: tonecast [--] FILE.wav",
                                   "usage: tonecast [--] FILE.wav");
  // Only the first line is compared, newline included. Output without a newline makes find return
  // npos, npos + 1 wraps to 0, and the empty text then fails the comparison.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-h"}, "使い方: tonecast [--] FILE.wav\n"},
      {{"-V"}, "tonecast " + std::string(shell::ProjectVersion()) + "\n"},
      {{"--version"}, "tonecast " + std::string(shell::ProjectVersion()) + "\n"},
  };
  for (const auto& [args, first_line] : cases) {
    const shell::FinishedRun run = RunCapturing(args);
    EXPECT_EQ(run.status, 0) << args.front();
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), first_line) << args.front();
  }
}

// A bare name is a WAVE file in the current folder; wav.bin goes beside it
// and the last line says so.
TEST(TonecastCommandLine, ABareNameIsInTheCurrentFolder) {
  shell::TestFolder folder;
  folder.Write("voice.wav", TinyWave());
  // The current folder belongs to the whole process, so both runs happen inside the change and the
  // old folder is back before anything is checked.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  const shell::FinishedRun bare = RunCapturing({"voice.wav"}, shell::MessageLanguage::kEnglish);
  const shell::FinishedRun missing = RunCapturing({"none.wav"});
  std::filesystem::current_path(before);
  EXPECT_EQ(bare.status, 0) << bare.err;
  EXPECT_EQ(bare.out, "finished\ntonecast: wrote wav.bin (1 sample, 0.0 seconds at 15700 samples a second) in the "
                      "current folder\n");
  EXPECT_EQ(folder.Read("wav.bin"), std::vector<uint8_t>{200});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");

  // The same file by its full path, now from another current folder: the message names the folder
  // as it was typed.
  const shell::FinishedRun named = RunCapturing({folder / "voice.wav"}, shell::MessageLanguage::kEnglish);
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(named.out, "finished\ntonecast: wrote wav.bin (1 sample, 0.0 seconds at 15700 samples a second) in " +
                           (folder / "") + "\n");  // the folder with its separator
}

// Usage errors and the last line in the user's language: Japanese when the
// locale asks for nothing, English for LANG=en_US.UTF-8 (plural forms too).
TEST(TonecastCommandLine, TextsInTheUsersLanguage) {
  using enum shell::MessageLanguage;
  shell::TestFolder folder;
  // The output name is fixed, so each conversion gets its own folder. One sample in the first and
  // two in the second bring out both "1 sample" and "2 samples".
  for (const char* sub : {"one", "two"}) std::filesystem::create_directory(folder.path() / sub);
  folder.Write("one/voice.wav", TinyWave({200}));
  folder.Write("two/voice.wav", TinyWave({200, 100}));
  const std::string one = folder / "one/", two = folder / "two/";
  // Each row holds the arguments, the language, the exit status, then the text expected on
  // standard output and on standard error.
  const shell::ExpectedRun runs[] = {
      {{}, kJapanese, 2, "", "tonecast: WAVEファイルが指定されていません（'tonecast --help' を参照して下さい）\n"},
      {{}, kEnglish, 2, "", "tonecast: no WAVE file given (see 'tonecast --help')\n"},
      {{"--level", "3"}, kJapanese, 2, "", "tonecast: 不明なオプションです: --level（'tonecast --help' を参照して下さい）\n"},
      {{"--level", "3"}, kEnglish, 2, "", "tonecast: unknown option --level (see 'tonecast --help')\n"},
      {{one + "voice.wav"}, kJapanese, 0,
       "終了しました\ntonecast: wav.bin（1 サンプル、0.0 秒、毎秒 15700 サンプル）を " + one + " に書き込みました\n", ""},
      {{two + "voice.wav"}, kEnglish, 0,
       "finished\ntonecast: wrote wav.bin (2 samples, 0.0 seconds at 15700 samples a second) in " + two + "\n", ""},
  };
  shell::ExpectRuns(RunCommandLine, "tonecast", runs);
}

}  // namespace
}  // namespace tonecast
