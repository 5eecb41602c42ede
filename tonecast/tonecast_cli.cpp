/*
 * Gives the shared one-file command line this program's texts and three functions: one settles the
 * file name, one converts, one words the closing line. Summary receives only a file name, so it
 * works out the path of wav.bin again and takes the sample count from the size of the file on
 * disk. Both helpers trim trailing white space for themselves, because WithItsFolder passes the
 * argument's own trailing spaces on.
 */
#include "tonecast/tonecast_cli.h"

#include <string>
#include <string_view>

#include "format/names.h"
#include "format/wave.h"
#include "shell/command_line_text.h"
#include "shell/one_file_command_line.h"
#include "shell/file_system.h"
#include "shell/option_parser.h"
#include "shell/text.h"
#include "shell/whole_file.h"
#include "shell/work_memory.h"
#include "tonecast/sound_run.h"

namespace tonecast {
namespace {

constexpr std::string_view kProgram = "tonecast";

constexpr std::string_view kHelp =
    "使い方: tonecast [--] FILE.wav\n"
    "\n"
    "15700 Hzで標本化したPCMのWAVEファイル（8または16ビット、モノラルまたは\n"
    "ステレオ）を音声ストリーム wav.bin に変換します。標本ごとに符号なし8ビット\n"
    "モノラルの1サンプル（ステレオは平均、16ビットは8ビットに丸め）、ヘッダなし。\n"
    "\n"
    "FILE.wav  WAVEファイル。名前は .wav で終わること（大文字・小文字は問いま\n"
    "          せん）。フォルダのない名前は現在のフォルダのファイルです。引数の\n"
    "          末尾の空白は無視します。formatとdataのチャンクは最初の1024\n"
    "          バイト以内に始まること。\n"
    "\n"
    "出力:     FILE.wav のフォルダの wav.bin。あれば丸ごと置き換えます。\n"
    "          ほかの設定はありません。\n"
    "\n"
    "  -h, --help     この説明\n"
    "  -V, --version  プログラムの名前と版\n"
    "\n"
    "処理は1つのメッセージで終わります: 成功なら標準出力に（終了しました）、\n"
    "続けて何をどこに書いたかを示す行。それ以外は標準エラー出力に出ます。\n"
    "wav.bin を書く前のCtrl-C（または終了要求）では中止しました で止まり、\n"
    "何も書きません。\n"
    "終了ステータス: 0 成功、1 ほかのメッセージで終わった、\n"
    "                2 使い方の誤り（ファイルがない、2つ以上、不明なオプション）、\n"
    "                130 Ctrl-Cで中止（143 終了要求、129 回線切断）。\n";

constexpr std::string_view kCurrentFolder = "./";
constexpr int32_t kTenths = 10;

// The run writes wav.bin beside the WAVE file and needs the file's folder in
// its name: a bare name is one in the current folder.
std::string WithItsFolder(const std::string& file) {
  const std::string_view trimmed = shell::TrimTrailingWhiteSpace(file);
  bool names_folder = false;
  for (char c : trimmed) names_folder = names_folder || shell::IsPathSeparator(c);
#ifdef _WIN32
  // A drive letter with no separator already names a place, and "./C:voice.wav" would not be the
  // same file.
  names_folder = names_folder || trimmed.find(':') != std::string_view::npos;  // "C:voice.wav"
#endif
  // An empty or all-blank argument stays as it is; with "./" in front it would name a folder
  // instead of no file.
  if (names_folder || trimmed.empty()) return file;
  return std::string(kCurrentFolder) + file;
}

// "tonecast: wrote wav.bin (47100 samples, 3.0 seconds at 15700 samples a
// second) in sound/", in the user's language; nothing when the file cannot
// be measured.
std::string Summary(std::string_view file) {
  const std::string_view path = shell::TrimTrailingWhiteSpace(file);
  // The folder keeps its separator ("sound/" from "sound/voice.wav"), so the output name can be
  // appended directly.
  const std::string_view folder = path.substr(0, shell::file_system::NameStart(path));
  const std::string output = std::string(folder) + std::string(format::kSoundStreamName);
  int32_t samples = 0;
  // The stream has no header and one byte per sample, so its size in bytes is the sample count.
  if (!shell::MeasureFile(output, samples).empty()) return {};
  // Adding half the rate rounds to the nearest tenth: 47100 samples give (471000 + 7850) / 15700 =
  // 30, shown as "3.0". The product is taken in 64 bits because ten times a large count does not
  // fit in 32.
  const int64_t tenths = (int64_t{samples} * kTenths + format::kSoundRate / 2) / format::kSoundRate;
  const shell::MessageLanguage language = shell::CommandLineLanguage();
  const std::string where =
      folder == kCurrentFolder ? shell::TextIn(language, "現在のフォルダ") : std::string(folder);
  const std::string seconds = std::to_string(tenths / kTenths) + "." + std::to_string(tenths % kTenths);
  return shell::CountIn(language, "%s: %s（%s サンプル、%s 秒、毎秒 %s サンプル）を %s に書き込みました", samples,
                        {kProgram, format::kSoundStreamName, std::to_string(samples), seconds,
                         std::to_string(format::kSoundRate), where});
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  return shell::RunOneFileCommandLine(argc, argv,
                                      {kProgram, "WAVEファイル", kHelp, WithItsFolder, RunSoundConversion, Summary});
}

}  // namespace tonecast
