/*
 * Runs one movie build from the command line and turns its outcome into messages and an exit
 * status. Parse fills the settings from the arguments, and help, version and usage errors are
 * answered before any work starts. If no end was given, the series on disk supplies it, which must
 * happen before the console port is made because the port is sized by the frame count. After a
 * successful build the two written files are measured and their sizes become the closing summary
 * line.
 */
#include "reelpack/reelpack_cli.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "reelpack/beyond_window.h"
#include "reelpack/build_run.h"
#include "format/movie.h"
#include "reelpack/palette_order.h"
#include "shell/command_line_text.h"
#include "shell/console_port.h"
#include "shell/option_parser.h"
#include "shell/series_end.h"
#include "shell/text.h"
#include "shell/whole_file.h"

namespace reelpack {
namespace {

constexpr std::string_view kHelp =
    "使い方: reelpack [オプション] FILE\n"
    "\n"
    "番号の付いたS05画像 0000〜N を動画ストリーム \"mov.bin\" とその\n"
    "インデックス \"IDX00.DAT\" にします。\n"
    "\n"
    "  FILE                連番のどれか1枚（例: clip/0042.S05）。名前から最後の\n"
    "                      8文字を除いたものが連番の接頭辞で、コマは\n"
    "                      PREFIX0000.s05、PREFIX0001.s05、... として読みます\n"
    "                      （大文字・小文字は区別しません）\n"
    "  -e, --end N         最後のコマの番号、0〜7999（既定: 0000から欠番の\n"
    "                      手前までの最後のコマ）\n"
    "      --width X       ウィンドウの横幅（画素）、偶数、16〜256（既定 184）\n"
    "      --height Y      ウィンドウの縦幅（ライン）、16〜212（既定 138）\n"
    "  -l, --level L       最適化のレベル 1〜10: 一度に並べ替えるパレットの\n"
    "                      エントリの数（既定 3。4以上はずっと長くかかります）\n"
    "  -t, --threads N     パレットの並びを探すスレッドの数、1〜64（既定: この\n"
    "                      プロセスが使えるプロセッサの数、最大2）。いくつでも\n"
    "                      動画は同じです\n"
    "  -o, --output-dir DIR  mov.bin と IDX00.DAT を書く既存のフォルダ（既定:\n"
    "                      現在のフォルダ）。あるファイルは置き換えます\n"
    "  -h, --help          この説明\n"
    "  -V, --version       プログラムの名前と版\n"
    "値はオプションの次の引数として、または '=' の後に書きます（--end=449）。\n"
    "短いオプションには続けて書くこともできます（-e449）。\"--\" でオプションは\n"
    "終わります。数は10進の整数で、それ以外は使い方の誤りです。\n"
    "\n"
    "元のコマ1つにつき2ティックの間に変化を描き切れないコマは省きます。\n"
    "メッセージの後の最後の行に、採用したコマと省いたコマ、プレーヤーが持てる\n"
    "12582912バイトに対する mov.bin の大きさ、ファイルの場所を示します。\n"
    "端末には進行状況のバーを表示します。Ctrl-Cで止まり、何も書きません。\n"
    "\n"
    "終了ステータス: 0 動画を作成（メッセージが採用したコマの数を示します）、\n"
    "1 設定・コマ・書き込みの失敗、または採用できたコマがない、2 使い方の誤り、\n"
    "130 Ctrl-Cで中止（143 終了要求、129 回線切断）。mov.bin と IDX00.DAT は\n"
    "一組です: 両方を置き換えるか、どちらも置き換えません。\n";

// The help is fixed text with the limits written into it, so changing a limit stops the build here
// until the text is changed too.
static_assert(kMaxSearchThreads == 64 && kMaxLevel == 10, "the help text names the limits");
static_assert(format::kMaxFrames == 8000 && format::kStreamRangeBytes == 12582912, "the help text names the limits");
static_assert(format::kMinWindowWidth == 16 && format::kMaxWindowWidth == 256 && format::kMinWindowHeight == 16 && format::kMaxWindowHeight == 212,
              "the help text names the window's limits");

constexpr int32_t kLastFrameNumber = format::kMaxFrames - 1;
constexpr int64_t kPercent = 100;
// The command line's line for a run that kept no frame where no movie stood.
constexpr std::string_view kNoFrameKeptEmptyMovie =
    "採用できたコマがありません: どのコマも見せる時間のうちに描き切れませんでした。空の mov.bin と IDX00.DAT "
    "を書きました";
constexpr int kDigitsPerGroup = 3;

struct ParsedCommandLine {
  MovieSettings settings;
  int32_t search_threads = 0;  // 0: as many as the processors allow
  // Kept apart from the settings so that their own default level survives when the option is
  // absent; the option accepts 1 to kMaxLevel, so 0 cannot come from the user.
  int32_t level = 0;           // 0: not given
  bool end_given = false;
  shell::CommandLineRequest request = shell::CommandLineRequest::kRun;
  std::string usage_error;
};

// The form ties each option to the field that receives its value, so parsed has to exist before
// the form and outlive the parsing.
ParsedCommandLine Parse(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  MovieSettings& s = parsed.settings;
  const shell::CommandLineForm form{
      kProgramName,
      "S05ファイル",
      {{'e', "end", shell::WholeNumber(s.end_number, 0, kLastFrameNumber)},
       {'\0', "width", shell::WholeNumber(s.window_width, format::kMinWindowWidth, format::kMaxWindowWidth)},
       {'\0', "height", shell::WholeNumber(s.window_height, format::kMinWindowHeight, format::kMaxWindowHeight)},
       {'l', "level", shell::WholeNumber(parsed.level, 1, kMaxLevel)},
       {'t', "threads", shell::WholeNumber(parsed.search_threads, 1, kMaxSearchThreads)},
       {'o', "output-dir", shell::ExistingFolder(s.output_folder)}}};
  const shell::ParsedArguments read = shell::ParseArguments(arguments, form);
  parsed.request = read.request;
  parsed.usage_error = read.usage_error;
  s.file_field = read.operand;
  if (read.Given("level")) s.optimisation_level = parsed.level;
  parsed.end_given = read.Given("end");
  return parsed;
}

// Without an end number the movie takes the series from 0000 as far as it
// goes. Settings the run refuses anyway keep 0, so its own check answers.
void TakeEndFromSeries(MovieSettings& settings) {
  // An end of 0 is set first so that the check below judges the other settings against a valid end
  // number.
  settings.end_number = 0;
  if (!CheckMovieSettings(settings).empty()) return;
  // The series prefix is the name without its last 8 characters, so a trailing blank would shift
  // the cut and no frame would be found.
  const std::string trimmed(shell::TrimTrailingWhiteSpace(settings.file_field));
  settings.end_number = shell::FindSeriesEnd([&trimmed](int32_t n) { return format::SeriesFrameName(trimmed, n); }, 0);
}

std::string OutputPath(const MovieSettings& settings, std::string_view name) {
  // This return also protects the line below, since back() must not be called on an empty string.
  if (settings.output_folder.empty()) return std::string(name);
  std::string path = settings.output_folder;
  if (!shell::IsPathSeparator(path.back())) path += '/';
  return path + std::string(name);
}

// 12582912 -> "12,582,912".
std::string WithThousands(int64_t n) {
  // Commas go in from the right, so those already placed do not shift the positions still to come:
  // 12582912 takes one at 5, then one at 2. The test for the minus sign keeps -123456 from
  // becoming -,123,456.
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - kDigitsPerGroup; at > 0 && digits[at - 1] != '-';
       at -= kDigitsPerGroup) {
    digits.insert(static_cast<size_t>(at), ",");
  }
  return digits;
}

struct MovieFiles {
  int64_t stream_bytes = 0;
  int32_t kept = 0;
};

// What the run left in the output folder; false when the files cannot be measured.
bool MeasureMovie(const MovieSettings& settings, MovieFiles& files) {
  int32_t stream = 0, index = 0;
  if (!shell::MeasureFile(OutputPath(settings, format::kMovieStreamName), stream).empty()) return false;
  if (!shell::MeasureFile(OutputPath(settings, format::kMovieIndexName), index).empty()) return false;
  constexpr int32_t kIndexWithoutEntries = format::kIndexHeaderBytes + format::kFrameEntryBytes;  // header and end entry
  // A shorter index cannot hold its header and end entry, and the subtraction below would go
  // negative.
  if (index < kIndexWithoutEntries) return false;
  files.stream_bytes = stream;
  // The index has one entry per kept frame plus the end entry: after 440 kept frames it holds the
  // header and 441 entries, which gives 440 here.
  files.kept = (index - kIndexWithoutEntries) / format::kFrameEntryBytes;
  return true;
}

// "reelpack: kept 440 of 450 frames, 10 dropped; mov.bin 3,456,789 bytes,
// 27% of the 12,582,912 limit; written to out; to see it: reelplay out", in
// the user's language; pictures larger than the window are noted after the
// limit.
std::string Summary(const MovieSettings& settings, const MovieFiles& files, bool beyond_window) {
  const shell::MessageLanguage language = shell::CommandLineLanguage();
  // Frames are numbered from 0000, so an end number of 449 means 450 frames.
  const int32_t frames = settings.end_number + 1;
  // The folder is needed in two forms: the suggested reelplay command must get a real path, "."
  // for the current folder, while the sentence names that folder in words.
  const std::string folder = settings.output_folder.empty() ? "." : settings.output_folder;
  const std::string where =
      settings.output_folder.empty() ? shell::TextIn(language, "現在のフォルダ") : settings.output_folder;
  std::string notes = files.stream_bytes > format::kStreamRangeBytes ? shell::TextIn(language, "（長すぎます）") : "";
  if (beyond_window) notes += "; " + BeyondWindowNote(language, settings.window_width, settings.window_height);
  // The values fill the placeholders in order, so both must change together. The percentage
  // multiplies before dividing and rounds down: 3456789 * 100 / 12582912 gives 27.
  return shell::CountIn(
      language,
      "%s: 採用 %s コマ（全 %s コマ中）、省略 %s コマ; %s %s バイト、%s%%（上限 %s バイト）%s; 書き込み先 %s; 見るには: "
      "reelplay %s",
      frames,
      {kProgramName, std::to_string(files.kept), std::to_string(frames), std::to_string(frames - files.kept),
       format::kMovieStreamName, WithThousands(files.stream_bytes),
       std::to_string(files.stream_bytes * kPercent / format::kStreamRangeBytes), WithThousands(format::kStreamRangeBytes), notes,
       where, shell::ForShell(folder)});
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  ParsedCommandLine parsed = Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto status = shell::AnswerWithoutRun(parsed.request, parsed.usage_error, kProgramName, kHelp)) {
    return *status;
  }
  MovieSettings& settings = parsed.settings;
  if (!parsed.end_given) TakeEndFromSeries(settings);
  // Read when the run makes its search, which happens once per process.
  SetSearchThreads(parsed.search_threads);

  // An end number outside the range gives the port a total of 0 and is left for the run itself to
  // refuse.
  const bool end_in_range = settings.end_number >= 0 && settings.end_number <= kLastFrameNumber;
  shell::ConsolePort port(end_in_range ? settings.end_number + 1 : 0);
  shell::Tool tool(kProgramName, kWorkSlots, port);
  port.Attach(tool);
  MovieBuildFacts facts;
  shell::RunOutcome outcome = RunMovieBuild(settings, tool, &facts);
  if (outcome == shell::RunOutcome::kSucceeded && facts.kept_frames == 0) {
    // The run wrote the pair empty (nothing stood there): a movie without a
    // frame is no result, so its one line goes out as a failure.
    port.ShowMessage(kNoFrameKeptEmptyMovie, shell::MessageIcon::kNone, {"", NoFrameKeptReason(facts)});
    return port.Finish(shell::RunOutcome::kFailed);
  }
  MovieFiles files;
  // The files are measured only after a success, since otherwise files already in the folder could
  // be taken for this run's result.
  const bool measured = outcome == shell::RunOutcome::kSucceeded && MeasureMovie(settings, files);
  const int status = port.Finish(outcome);
  // Printed after Finish so that the summary is the last line, as the help promises. If measuring
  // failed, only this line is missing; the exit status still reports the build.
  if (measured) std::printf("%s\n", Summary(settings, files, facts.beyond_window).c_str());
  return status;
}

}  // namespace reelpack
