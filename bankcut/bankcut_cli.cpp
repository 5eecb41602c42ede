/*
 * Turns a command line into one split run and its closing line. RunCommandLine hands the shell's
 * runner the help text, RunSplit for the work and Summary for the text that names what was
 * written. Summary receives only the file argument, so it derives the names again by the same
 * fixed-length cuts as the split and measures both streams on disk to get the piece counts. Those
 * cuts must stay in step with the ones the split makes.
 */
#include "bankcut/bankcut_cli.h"

#include <string>
#include <string_view>

#include "bankcut/split_run.h"
#include "shell/command_line_text.h"
#include "shell/one_file_command_line.h"
#include "shell/file_system.h"
#include "shell/option_parser.h"
#include "shell/text.h"
#include "shell/whole_file.h"
#include "shell/work_memory.h"

namespace bankcut {
namespace {

constexpr std::string_view kProgram = "bankcut";

// The figures are plain text and do not follow the format constants: 52428800 is 100 × 524288, and
// 5 bytes is index offset 4 plus 1. A changed limit has to be entered here as well.
constexpr std::string_view kHelp =
    "使い方: bankcut [--] PATH/mov.bin\n"
    "\n"
    "動画ストリーム mov.bin と音声ストリーム wav.bin を、番号の付いた最大\n"
    "524288バイトのピースに切り分け、音声のピースの数をインデックス\n"
    "IDX00.DAT の4バイト目に書き込みます。\n"
    "\n"
    "PATH/mov.bin  動画ストリーム。引数は mov.bin で終わること（大文字・小文字\n"
    "              は問いません）。引数の末尾の空白は無視します。ほかの名前は\n"
    "              最後の7文字を置き換えて作ります: PATH/demomov.bin なら\n"
    "              PATH/demowav.bin と PATH/demoIDX00.DAT を読みます。\n"
    "\n"
    "読むもの: PATH/mov.bin、PATH/wav.bin、PATH/IDX00.DAT（3つとも必要）。\n"
    "書くもの: PATH/mov00.BIN、mov01.BIN、... と PATH/wav00.BIN、wav01.BIN、...\n"
    "          （あるピースは置き換え、前のもっと長いストリームの大きい番号の\n"
    "          ピースは残ります）、続いて4バイト目を設定した IDX00.DAT（長さは\n"
    "          同じ、ほかのバイトはそのまま）。最初のピースを書く前に3つの入力を\n"
    "          すべて調べます: ストリームがないか空、100ピース（52428800バイト）\n"
    "          を超えるストリーム、5バイトより短いインデックスでは何も書きません。\n"
    "          その後で止まった処理（書けないピース、Ctrl-C）も何も残さず、前の\n"
    "          ピースとインデックスはそのままです: すべてを書き終えてから一緒に\n"
    "          置き換えます。ほかの設定はありません。\n"
    "\n"
    "  -h, --help     この説明\n"
    "  -V, --version  プログラムの名前と版\n"
    "\n"
    "処理は1つのメッセージで終わります: 成功なら標準出力に（終了しました）、\n"
    "続けて何をどこに書いたかを示す行。それ以外は標準エラー出力に出ます。\n"
    "終了ステータス: 0 成功、1 ほかのメッセージで終わった、\n"
    "                2 使い方の誤り（ファイルがない、2つ以上、不明なオプション）、\n"
    "                130 Ctrl-Cで中止（143 終了要求、129 回線切断）。\n";

// The name rules of the split (its header's table): the movie's pieces take
// the path without ".bin", the sound stream the path without "mov.bin".
constexpr size_t kBinExtensionCharacters = 4;  // ".bin"
constexpr size_t kMovBinCharacters = 7;        // "mov.bin"

// The result is a view into path, so it must be copied before the string behind path goes away.
std::string_view NameOf(std::string_view path) { return path.substr(shell::file_system::NameStart(path)); }

// "mov00.BIN to mov02.BIN (3 pieces)".
std::string Pieces(shell::MessageLanguage language, std::string_view prefix, int32_t count) {
  const std::string first(NameOf(format::PieceName(prefix, 0)));
  // Numbers start at 0, so 3 pieces end at count - 1 = 2; a single piece is named without a range.
  const std::string names =
      count == 1 ? first
                 : shell::TextIn(language, "%s〜%s", {first, std::string(NameOf(format::PieceName(prefix, count - 1)))});
  return shell::CountIn(language, "%s（%s 個）", count, {names, std::to_string(count)});
}

// "bankcut: wrote mov00.BIN to mov02.BIN (3 pieces) and wav00.BIN (1 piece),
// and 1 as the sound piece count into IDX00.DAT, in movie/", in the user's
// language; nothing when the streams cannot be measured.
std::string Summary(std::string_view file) {
  // RunSplit trims its argument too. Without this, dropping 7 characters from "demomov.bin " would
  // leave "demom" instead of "demo".
  const std::string_view movie = shell::TrimTrailingWhiteSpace(file);
  const std::string_view base = shell::DropLastCharacters(movie, kMovBinCharacters);
  const std::string sound = std::string(base) + std::string(format::kSoundStreamName);
  int32_t movie_bytes = 0, sound_bytes = 0;
  // If either stream gives a message instead of a length, no piece count can be stated and the
  // text stays empty.
  if (!shell::MeasureFile(movie, movie_bytes).empty() || !shell::MeasureFile(sound, sound_bytes).empty()) return {};
  const int32_t sound_pieces = format::PieceCount(sound_bytes);
  // Keeps the separator before the name; it is empty for a bare mov.bin, which is then reported as
  // the current folder.
  const std::string_view folder = movie.substr(0, shell::file_system::NameStart(movie));
  const shell::MessageLanguage language = shell::CommandLineLanguage();
  return shell::TextIn(
      language, "%s: %s と %s を書き込み、音声のピースの数 %s を %s に記入しました（%s）",
      {kProgram, Pieces(language, shell::DropLastCharacters(movie, kBinExtensionCharacters), format::PieceCount(movie_bytes)),
       Pieces(language, shell::DropLastCharacters(sound, kBinExtensionCharacters), sound_pieces),
       std::to_string(sound_pieces), std::string(NameOf(base)) + std::string(format::kMovieIndexName),
       folder.empty() ? shell::TextIn(language, "現在のフォルダ") : std::string(folder)});
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  return shell::RunOneFileCommandLine(argc, argv, {kProgram, "mov.bin", kHelp, nullptr, RunSplit, Summary});
}

}  // namespace bankcut
