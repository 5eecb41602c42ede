/*
 * Reads reelplay's arguments and carries out a run without the window. RunCommandLine has
 * ParseCommandLine fill the settings, answers help, version and usage errors at once, and
 * otherwise hands the settings to RunPlay, prints its report and returns the status. AsksForPlayer
 * and PlayerArgumentsProblem look at the raw arguments instead and must come first, because
 * ParseCommandLine refuses --play anywhere before "--".
 */
#include "reelplay/reelplay_cli.h"

#include <cstdio>

#include "reelplay/series_check.h"
#include "shell/command_line_text.h"
#include "shell/console_port.h"
#include "shell/option_parser.h"
#include "shell/text.h"
#include "shell/work_memory.h"

namespace reelplay {
namespace {

constexpr std::string_view kPlayOption = "--play";
constexpr std::string_view kOptionsEnd = "--";

// The options here are written apart from the table in ParseCommandLine, so one added or renamed
// there must be changed here too. The time rule with numbers: waits adding up to 85 ticks give
// source frame ceil(85 / 2) - 1 = 42.
constexpr std::string_view kHelp =
    "使い方: reelplay [--frames DIR] [--sheet FILE.png] [--video FILE.mp4]\n"
    "                 [--check SERIES] [--] FOLDER_OR_FILE\n"
    "        reelplay [--play [FOLDER_OR_FILE]]\n"
    "\n"
    "できあがった動画をプレーヤーが見せるとおりに再生し、その報告をします。\n"
    "引数なしか --play で起動するとプレーヤーのウィンドウを開きます: 倍の\n"
    "大きさの画面、再生/一時停止、採用したコマの上のスライダー、画面上の元の\n"
    "コマの番号と待ち時間、そして音声出力があれば音（wav.bin）。\n"
    "\n"
    "FOLDER_OR_FILE  動画のフォルダ、またはその中のどれかのファイル。動画は\n"
    "                IDX00.DAT と mov.bin（あれば wav.bin も）、または bankcut\n"
    "                が切った mov00.BIN ... と wav00.BIN ... のピースで、\n"
    "                インデックスが数えるとおり番号順につなぎます（3バイト目が\n"
    "                動画、4バイト目が音声のピースの数）。丸ごとのファイルが\n"
    "                あればそれを使います。名前の大文字・小文字は問いません。\n"
    "                動画のファイルのような名前のファイルは全部の名前の接頭辞を\n"
    "                決めます: demomov.bin なら demoIDX00.DAT、demowav.bin、\n"
    "                demomov00.BIN。\n"
    "\n"
    "報告（いつも標準出力に）: 採用したコマと省いたコマ、再生の1秒ごとに\n"
    "見せるコマの数（15を下回るところも）、レコードあたりのバイト数、12 MiBの\n"
    "範囲に対するストリーム、ピース、画に対する音、ウィンドウの大きさと画面上\n"
    "の位置。\n"
    "\n"
    "時間: 再生の始めからの1/60秒のティック。採用したコマはその待ちが過ぎた\n"
    "ときに見え、次のコマまで残るので、省いたコマの時間にはその前の画が見え\n"
    "ます。元のコマ f は2ティック続き、待ちの合計が T ティックの採用コマは\n"
    "元のコマ ceil(T / 2) - 1 です。\n"
    "\n"
    "オプション:\n"
    "  --frames DIR      採用したコマごとに1つのPNGファイルを DIR に（なければ\n"
    "                    作ります）: 256 x 212の画面を倍の大きさ（512 x 424）で、\n"
    "                    元のコマの番号の名前で。例 frame0042.png\n"
    "  --sheet FILE.png  一覧画像: 等間隔に選んだ最大24の採用コマ。それぞれに\n"
    "                    元のコマの番号と見える時刻（分:秒.1/100秒）を付けます\n"
    "  --video FILE.mp4  本当の時間どおりの動画: 毎秒60コマ（1ティックに1つ）、\n"
    "                    512 x 424、H.264（libavcodec に libx264 がなければ\n"
    "                    MPEG-4 part 2）、音声は48000 HzのAACで、画の続く限り\n"
    "  --check SERIES    採用したコマのウィンドウを、元のコマのS05画像と色ごとに\n"
    "                    比べます: SERIES は reelpack が読むとおりの連番のどれか\n"
    "                    （NAME + 4桁の数字 + .s05、例 screens/0000.S05）。違う\n"
    "                    コマごとに最初の違う画素を報告します\n"
    "  --play [FOLDER_OR_FILE]\n"
    "                    プレーヤーのウィンドウ。指定すれば動画を開きます\n"
    "  -h, --help        この説明\n"
    "  -V, --version     プログラムの名前と版\n"
    "値はオプションの次の引数として、または '=' の後に書きます\n"
    "（--sheet=sheet.png）。\"--\" でオプションは終わります。\n"
    "\n"
    "動画は何かを書く前に丸ごと復号します: 壊れた動画は1つのメッセージで\n"
    "終わり、何も書きません。ファイルは丸ごと書き、ビデオは完成してから名前が\n"
    "付きます。端末には進行状況のバーを表示します。Ctrl-Cで止まります（書いた\n"
    "PNGのコマは残り、作成中のビデオと一覧画像は残しません）。\n"
    "\n"
    "終了ステータス: 0 再生した（比べたときはすべて同じ）、1 動画か出力の問題、\n"
    "または連番と違うコマ、2 引数の誤り、130 Ctrl-Cで中止（143 終了要求、\n"
    "129 回線切断）。\n";

// Letter case and white space at the end don't count: "sheet.PNG " passes for ".png". Only the
// comparison trims; the setting keeps its text as given.
bool EndsWith(const std::string& text, std::string_view suffix) {
  return shell::EndsWithIgnoringCase(shell::TrimTrailingWhiteSpace(text), suffix);
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  for (const std::string& argument : arguments) {
    // After "--" the word is an operand, so a movie called --play can still be named. Before it
    // even an option's value, as in --sheet --play, is refused.
    if (argument == kOptionsEnd) break;
    if (argument == kPlayOption) {
      parsed.usage_error = shell::TextIn(shell::CommandLineLanguage(),
                                         "--play は最初に単独で指定して下さい: reelplay --play [FOLDER_OR_FILE]");
      return parsed;
    }
  }
  // A reference into parsed: the table binds each option to a field of the result, so the fields
  // hold their values only after ParseArguments.
  PlaySettings& settings = parsed.settings;
  const shell::CommandLineForm form{kProgramName,
                                    "動画のフォルダまたはファイル",
                                    {{'\0', "frames", shell::Text(settings.frames_folder)},
                                     {'\0', "sheet", shell::Text(settings.sheet_path)},
                                     {'\0', "video", shell::Text(settings.video_path)},
                                     {'\0', "check", shell::Text(settings.check_series)}}};
  const shell::ParsedArguments read = shell::ParseArguments(arguments, form);
  parsed.request = read.request;
  parsed.usage_error = read.usage_error;
  // Help, version and parser errors leave here, before the name checks and with movie not set.
  if (!parsed.usage_error.empty() || parsed.request != shell::CommandLineRequest::kRun) return parsed;
  constexpr std::string_view kNameEnding = "%s には %s で終わる名前を指定して下さい";
  // One problem is reported at a time, sheet before video before series; an option not given is
  // empty and skips its check.
  if (!settings.sheet_path.empty() && !EndsWith(settings.sheet_path, ".png")) {
    parsed.usage_error = shell::TextIn(shell::CommandLineLanguage(), kNameEnding, {"--sheet", ".png"});
  } else if (!settings.video_path.empty() && !EndsWith(settings.video_path, ".mp4")) {
    parsed.usage_error = shell::TextIn(shell::CommandLineLanguage(), kNameEnding, {"--video", ".mp4"});
  } else if (!settings.check_series.empty()) {
    parsed.usage_error = SeriesNameProblem(settings.check_series);
  }
  settings.movie = read.operand;
  return parsed;
}

int RunCommandLine(int argc, char** argv) {
  const ParsedCommandLine parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto status = shell::AnswerWithoutRun(parsed.request, parsed.usage_error, kProgramName, kHelp)) {
    return *status;
  }
  // port is declared first because tool is built on it, and so it also outlives tool; Attach needs
  // both.
  shell::ConsolePort port;
  shell::Tool tool(kProgramName, shell::kSmallProgramWorkSlots, port);
  port.Attach(tool);
  std::string report;
  const shell::RunOutcome outcome = RunPlay(parsed.settings, tool, report);
  // Printed whatever the outcome, so what RunPlay put into report before a failure or a stop still
  // appears.
  std::fputs(report.c_str(), stdout);
  std::fflush(stdout);
  return port.Finish(outcome);
}

// argc is tested before argv[1] is read, and comparing with a string_view compares characters, not
// pointers. --play=FILE doesn't match.
bool AsksForPlayer(int argc, char** argv) { return argc >= 2 && argv[1] == kPlayOption; }

// Expects --play in argv[1]: argc 2 is the bare option, 3 adds one movie. An empty name is an
// error, unlike no name.
std::string PlayerArgumentsProblem(int argc, char** argv) {
  if (argc > 3) return shell::TextIn(shell::CommandLineLanguage(), "--play に指定できる動画のフォルダまたはファイルは１つまでです");
  if (argc == 3 && argv[2][0] == '\0') return shell::TextIn(shell::CommandLineLanguage(), "--play に空の名前が指定されました");
  return {};
}

// Both parameters are ignored, so the answer is the same with or without a movie.
int NoPlayerWindow(int, char**) {
  return shell::ReportUsageError(
      kProgramName, shell::TextIn(shell::CommandLineLanguage(),
                                  "このビルドにはプレーヤーのウィンドウがありません（Qt 6 Widgets と Multimedia "
                                  "が見つかりませんでした）"));
}

}  // namespace reelplay
