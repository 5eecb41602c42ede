/*
 * Turns the arguments into conversion settings, runs the conversion and reports its result.
 * ParseCommandLine fills a ParsedCommandLine through readers that write straight into its fields.
 * RunCommandLine answers help, version and usage errors first, then settles the end of the range,
 * since the frame count for the console port depends on it. The port and the tool are tied
 * together before the run starts; the port turns the outcome into the exit status, and the summary
 * line follows only a successful run.
 */
#include "picbake/picbake_cli.h"

#include <cstdio>

#include "format/names.h"
#include "picbake/bmp_frame.h"
#include "shell/command_line_text.h"
#include "shell/console_port.h"
#include "shell/processors.h"
#include "shell/series_end.h"
#include "shell/text.h"

namespace picbake {
namespace {

constexpr std::string_view kProgram = "picbake";

constexpr std::string_view kHelp =
    "使い方: picbake [オプション] FILE\n"
    "\n"
    "番号の付いた24ビットBMP画像の連番（256 x 212まで、横幅は4の倍数）を、\n"
    "16色のS05画面イメージと倍の大きさのプレビューに変換します。\n"
    "\n"
    "FILEは連番のどれか1枚の画像で、名前は BASE + 4桁の数字 + \".bmp\" です\n"
    "（例: clip0000.bmp）。n番のコマは BASE + nの4桁 + \".bmp\" として読みます\n"
    "（名前の大文字・小文字は区別しません）。\n"
    "\n"
    "オプション（[ ]内は既定値）:\n"
    "  -s, --start N          最初のコマの番号、0..9999 [0]\n"
    "  -e, --end N            最後のコマの番号、start..9999 [startから欠番の\n"
    "                         手前までの連番の最後のコマ]\n"
    "      --offset N         最初のコマの出力番号。最後の出力番号は7999まで [0]\n"
    "      --intermediate on|off  画素の組から作る中間色 [on]\n"
    "      --colour A|B|C|D   色作成: Aは画素を数え、Bは少ない色を強く（対数）、\n"
    "                         Cはそれより弱く（平方根）重んじ、Dは色の距離を\n"
    "                         そのまま測ります [A]\n"
    "      --scene 0|1|2|inf  隣り合うコマがどこまで違ってもパレットのシーンを\n"
    "                         共にするか（0: 同じコマだけ; inf: 1000以内の\n"
    "                         すべて）[1]\n"
    "  -o, --output-dir DIR   出力先の既存のフォルダ [現在のフォルダ]\n"
    "  -t, --threads N        コマを読み変換するスレッドの数、1..64 [この\n"
    "                         プロセスが使えるプロセッサごとに1つ]。いくつでも\n"
    "                         出力は同じです\n"
    "  -h, --help             この説明\n"
    "  -V, --version          プログラムの名前と版\n"
    "値はオプションの次の引数として、または '=' の後に書きます（--end=449）。\n"
    "短いオプションには続けて書くこともできます（-e449）。\"--\" でオプションは\n"
    "終わります。数は10進の整数で、それ以外は使い方の誤りです。\n"
    "\n"
    "出力（範囲のk番目のコマ、kは0から、n = offset + k）:\n"
    "  nの4桁 + \".S05\"               画面イメージ（30375バイト）\n"
    "  \"TES_\" + nの4桁 + \".bmp\"      倍の大きさのプレビュー\n"
    "メッセージの後の最後の行に、いくつ書いたかとその場所を示します。\n"
    "端末には進行状況のバーを表示します。Ctrl-Cを押すと処理中のコマの後で\n"
    "止まり、それまでに書いたファイルは残ります。\n"
    "\n"
    "終了ステータス: 0 終了、1 チェックまたは変換の失敗（メッセージが理由を\n"
    "示します）、2 引数の誤り、130 Ctrl-Cで中止（143 終了要求、129 回線\n"
    "切断。そのとき書き込み中のファイルは残しません）。\n";

// The help text spells these limits out as digits, so changing a constant stops the build here
// until the text is changed with it.
static_assert(kMostThreads == 64, "the help text names the thread limit");
static_assert(shell::kLastFrameNumber == 9999 && kLastOutputNumber == 7999, "the help text names the number limits");

constexpr std::string_view kPreviewExtension = ".bmp";

// The readers keep references into parsed, which must stay in place until parsing is over. The
// range of --end starts at 0 rather than at --start because the options come in any order; the run
// compares the two. --threads starts at 1, which leaves 0 free to mean that it was not given.
shell::CommandLineForm FormFor(ParsedCommandLine& parsed) {
  ConversionSettings& s = parsed.settings;
  return {kProgram,
          "BMPファイル",
          {{'s', "start", shell::WholeNumber(s.start, 0, shell::kLastFrameNumber)},
           {'e', "end", shell::WholeNumber(s.end, 0, shell::kLastFrameNumber)},
           {'\0', "offset", shell::WholeNumber(s.offset, 0, kLastOutputNumber)},
           {'\0', "intermediate", IntermediateColoursReader(s.intermediate)},
           {'\0', "colour", ColourModeReader(s.colour_mode)},
           {'\0', "scene", SceneLimitReader(s.scene_limit)},
           {'o', "output-dir", shell::ExistingFolder(s.output_folder)},
           {'t', "threads", shell::WholeNumber(parsed.threads, 1, kMostThreads)}}};
}

// Without an end number the range goes from the start as far as the series
// does. Settings the run refuses anyway keep the start as the end, so the
// run's own check answers them.
void TakeEndFromSeries(ConversionSettings& settings) {
  // A range of one frame lets the check below judge the other settings without tripping over an
  // end before the start.
  settings.end = settings.start;
  if (!CheckConversionSettings(settings).empty()) return;
  const std::string base(InputBase(settings));
  // With frames 0, 1, 2 and 4 on disk, start 0 gives end 2 and start 4 gives end 4. If the start
  // frame itself is missing, the run reports it.
  settings.end = shell::FindSeriesEnd([&base](int32_t n) { return InputFrameName(base, n); }, settings.start);
}

// Gives one name when first and last are equal, otherwise both joined in the user's language:
// prefix "TES_", 0 to 2 and ".bmp" become "TES_0000.bmp〜TES_0002.bmp" in Japanese. An empty prefix
// and extension leave bare frame numbers.
std::string NameRange(shell::MessageLanguage language, std::string_view prefix, int32_t first, int32_t last,
                      std::string_view extension) {
  const std::string from = std::string(prefix) + shell::FrameNumberText(first) + std::string(extension);
  if (first == last) return from;
  const std::string to = std::string(prefix) + shell::FrameNumberText(last) + std::string(extension);
  return shell::TextIn(language, "%s〜%s", {from, to});
}

// "picbake: wrote 3 screen images 0000.S05 to 0002.S05 and their previews
// TES_0000.bmp to TES_0002.bmp in out (frames 0005 to 0007)", in the user's
// language.
std::string Summary(const ConversionSettings& settings) {
  const shell::MessageLanguage language = shell::CommandLineLanguage();
  // Input and output numbers differ by the offset: start 4, end 4 and offset 10 give a count of 1
  // and output 0010 for frame 0004. This relies on end not being before start, which holds after a
  // successful run.
  const int32_t count = settings.end - settings.start + 1;
  const int32_t first = settings.offset;
  const int32_t last = settings.offset + count - 1;
  const std::string folder =
      settings.output_folder.empty() ? shell::TextIn(language, "現在のフォルダ") : settings.output_folder;
  // The count is passed on its own as well as in the text, because the English wording differs
  // between one image and several. The values must keep the order of the %s marks.
  return shell::CountIn(language, "%s: %s枚の画面イメージ %s とプレビュー %s を %s に書き込みました（コマ %s）", count,
                        {kProgram, std::to_string(count), NameRange(language, "", first, last, format::kS05Extension),
                         NameRange(language, format::kPreviewPrefix, first, last, kPreviewExtension), folder,
                         NameRange(language, "", settings.start, settings.end, "")});
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  // Parsing writes the option values into parsed through the form; the lines after it copy over
  // what the form has no reader for.
  const shell::ParsedArguments read = shell::ParseArguments(arguments, FormFor(parsed));
  parsed.request = read.request;
  parsed.usage_error = read.usage_error;
  parsed.settings.source_name = read.operand;
  // Kept apart from the value, since --end 0 is a valid end and looks the same as the default.
  parsed.end_given = read.Given("end");
  return parsed;
}

// Needs argc of at least 1, as the program name is skipped.
int RunCommandLine(int argc, char** argv) {
  ParsedCommandLine parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // Help, version and usage errors return here, before any frame is looked for.
  if (const auto status = shell::AnswerWithoutRun(parsed.request, parsed.usage_error, kProgram, kHelp)) {
    return *status;
  }
  ConversionSettings& settings = parsed.settings;
  if (!parsed.end_given) TakeEndFromSeries(settings);
  // A start after the end counts as 0 frames instead of a negative number; the run then refuses
  // the range with its own message.
  const int64_t frames = settings.end >= settings.start ? int64_t{settings.end} - settings.start + 1 : 0;
  // The port is made before the tool that refers to it and so outlives it. Attach gives the port
  // its way back to the tool and has to come before the run.
  shell::ConsolePort port(frames);
  shell::Tool tool(kProgram, shell::kFrameProgramWorkSlots, port);
  port.Attach(tool);
  const int threads = parsed.threads > 0 ? parsed.threads : shell::UsableProcessorCount();
  const shell::RunOutcome outcome = RunConversion(settings, tool, threads);
  // Finish comes before the summary, so that "finished" is printed above the line naming the
  // files.
  const int status = port.Finish(outcome);
  if (outcome == shell::RunOutcome::kSucceeded) std::printf("%s\n", Summary(settings).c_str());
  return status;
}

}  // namespace picbake
