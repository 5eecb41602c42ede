/*
 * Turns the command line into MakeSettings, runs the making for one video or several, and turns
 * the outcome into the exit status. Option readers write straight into the settings through
 * references while the arguments are parsed, and return an empty string or a message. A single
 * video goes to RunMake with the console's own tool. Several go through RunBatch, which gives each
 * its own folder, a copy of the settings and a BatchPort that scales its progress into one shared
 * bar. A failed clip lets the batch go on; a cancelled one ends it.
 */
#include "reelmake/reelmake_cli.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "picbake/picbake_cli.h"
#include "reelmake/clip_reader.h"
#include "reelmake/clip_time.h"
#include "reelmake/picture_geometry.h"
#include "reelmake/stage_meter.h"
#include "reelmake/sound_level.h"
#include "reelpack/palette_order.h"
#include "shell/command_line_text.h"
#include "shell/console_port.h"
#include "shell/message_detail.h"
#include "shell/message_language.h"
#include "shell/option_parser.h"
#include "shell/path_text.h"
#include "shell/program_files.h"
#include "shell/progress.h"
#include "shell/work_memory.h"

namespace reelmake {
namespace {

constexpr int kLeastLevel = 1, kMostLevel = reelpack::kMaxLevel;
constexpr std::string_view kOperandKind = "ビデオファイル";

constexpr std::string_view kHelp =
    "使い方: reelmake [--output-dir DIR] [--size WxH | --fit contain|cover|stretch]\n"
    "                 [--rate N|off] [--place centre|right] [--start TIME]\n"
    "                 [--duration TIME] [--audio N] [--volume peak|keep|DB]\n"
    "                 [--level 1..10] [--colour A|B|C|D] [--scene 0|1|2|inf]\n"
    "                 [--intermediate on|off] [--keep-pictures] [--keep-previews]\n"
    "                 [--] VIDEO...\n"
    "\n"
    "動画ファイル（FFmpeg のライブラリが読めるもの: MP4、MKV、AVI、MOV、\n"
    "WebM ...）や静止画（PNG、JPEG、BMP、--duration と共に）を一度にできあがった\n"
    "動画にします: 画、画面、動画、音、ピースを、picbake、reelpack、tonecast、\n"
    "bankcut が作るとおりに作ります。複数の VIDEO は DIR/名前/ に1本ずつ作ります\n"
    "（拡張子を除いた名前。同じ名前は -2、-3 ...）。\n"
    "\n"
    "DIR に作るもの:\n"
    "  screens/   0000.S05 ...（picbake）。プレビュー TES_0000.bmp ... は\n"
    "             --keep-previews のときだけ\n"
    "  movie/     mov.bin と IDX00.DAT（reelpack）、sound.wav と wav.bin\n"
    "             （tonecast）、ピース mov00.BIN ...、wav00.BIN ...（bankcut）\n"
    "  pictures/  frame0000.bmp ...、24ビットの画。--keep-pictures のときだけ\n"
    "画は動画の時間でちょうど毎秒30枚、コマの表示時刻に従って取ります（動画は\n"
    "1/60秒の2ティックごとに1枚を見せます）。毎秒24、25、50、60コマや、変わる\n"
    "速さの動画も時間を保ちます。プレーヤーが1ティックに描き替えられる量は\n"
    "限られるので、動きの多い画は大きいほどコマが落ちます: 既定では、見せる\n"
    "コマが9割の秒で毎秒15以上になるいちばん大きい画を、動画の一部で試して\n"
    "選び、選んだ大きさで作った動画を数えて確かめます。256より狭い画は画面の\n"
    "中央に置きます（ウィンドウを広げ、足した列は黒）。音は動画が既定とする\n"
    "音声トラックをモノラルに混ぜ、毎秒15700サンプル、16ビットにし、最大の\n"
    "サンプルが -1 dB になるように大きさを合わせ、画の長さに合わせて切るか\n"
    "無音で補います。音のない動画は無音になり、最後のまとめにそう書きます。\n"
    "\n"
    "オプション（[ ]内は既定値）:\n"
    "  -o, --output-dir DIR  結果を置くところ。なければ作ります [現在の\n"
    "                        フォルダ]\n"
    "  --fit contain|cover|stretch\n"
    "                        contain: 256 x 212に収まり、見えるとおりの形を保つ\n"
    "                        いちばん大きい画（画素の形も考えます）、横幅は4の\n"
    "                        倍数。例 16:9 なら 256 x 144、4:3 なら 256 x 192。\n"
    "                        cover: 256 x 212を埋め、その形からはみ出す端を\n"
    "                        切ります。stretch: 256 x 212、形は保ちません\n"
    "                        [contain]\n"
    "  --size WxH            代わりにこの大きさ。コマ全体を合わせます: 横幅は\n"
    "                        4の倍数で16〜256、縦幅は16〜212（--fit とは一緒に\n"
    "                        使えません）\n"
    "  --rate N|off          見せたいコマの数（毎秒、1〜30）。それを9割の秒で\n"
    "                        保ついちばん大きい画にします。off: 探さずに\n"
    "                        いちばん大きい画 [15]（--size のときは探しません）\n"
    "  --place centre|right  256より狭い画の置き場所: 画面の中央か右端 [centre]\n"
    "  --start TIME          最初の画の動画の時刻 [0]\n"
    "  --duration TIME       動画をどれだけ使うか [最後まで]\n"
    "                        TIME は 秒、M:SS、H:MM:SS。秒には小数も\n"
    "                        書けます: 90、1:30、0:01:30.5\n"
    "  --audio N             使う音声トラック（1 が最初） [動画が既定とするもの]\n"
    "  --volume peak|keep|DB peak: 最大のサンプルを -1 dB に、keep: そのまま、\n"
    "                        DB: その dB だけ上げ下げ（例 -6、3.5）。はみ出た\n"
    "                        サンプルはまとめに書きます [peak]\n"
    "  --level 1..10         reelpack の最適化のレベル [3]\n"
    "  --colour A|B|C|D      picbake の色作成: Aは画素を数え、Bは少ない色を強く、\n"
    "                        Cはそれより弱く重んじ、Dは色の距離をそのまま\n"
    "                        測ります [A]\n"
    "  --scene 0|1|2|inf     picbake の連続画像判定: 隣り合う画がどこまで違って\n"
    "                        もパレットを共にするか [1]\n"
    "  --intermediate on|off picbake の中間色 [on]\n"
    "  --keep-pictures       BMPの画を DIR/pictures に残します\n"
    "  --keep-previews       picbake の2倍のプレビューを DIR/screens に残します\n"
    "  -h, --help            この説明\n"
    "  -V, --version         プログラムの名前と版\n"
    "値はオプションの次の引数として、または '=' の後に書きます\n"
    "（--start=1:30）。\"--\" でオプションは終わります。\n"
    "\n"
    "限界: 動画は最大8000枚（毎秒30枚で4:26.7）。それより長い動画は作業の前に\n"
    "その長さを示して断ります。プレーヤーが読むストリームは12 MiBまでです:\n"
    "それを超える動画は置かずに失敗とし、どこまでが収まるかを示します。\n"
    "--start と --duration でその一部を選べます。\n"
    "\n"
    "すべては DIR の中の隠しフォルダで作り、完成してから置きます: 悪い動画、\n"
    "失敗した段階、Ctrl-C はピースを残さず、DIR の前の結果は新しい結果が置き\n"
    "換えるまで丸ごと残ります（screens/、movie/、pictures/ はいっしょに置き\n"
    "換えます）。端末には段階、経過時間、残り時間を示す1本の進行状況のバーを\n"
    "表示します。最後のまとめが画の大きさとウィンドウ、試した大きさと毎秒の\n"
    "コマ数、作った画、動画が採用するコマ（15未満しか見えない秒も）、12 MiBの\n"
    "上限に対するストリーム、音のトラックと大きさ、ピースとその場所、reelplay\n"
    "での見方を示します。\n"
    "\n"
    "終了ステータス: 0 作成、1 動画・出力フォルダ・段階の問題（ファイルと\n"
    "理由を示す1つのメッセージ。複数の VIDEO では1本でも失敗したとき）、2 引数\n"
    "の誤り、130 Ctrl-Cで中止（143 終了要求、129 回線切断）。\n";

// The upper level comes from reelpack while the help spells out 1..10, so a new limit there stops
// the build until the text is brought in line.
static_assert(kLeastLevel == 1 && kMostLevel == 10, "the help text names the level range");

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// --size WxH: the size, and the fit that scales the whole frame to it.
shell::OptionValueReader PictureSizeReader(MakeSettings& s) {
  // The returned reader holds a reference to s, so the settings must stay alive and in place until
  // parsing is over.
  return [&s](std::string_view value) -> std::string {
    // The message of ReadPictureSize is dropped because it is in the dialog's language and names
    // --size itself; the one below is worded to follow the option's name.
    if (!ReadPictureSize(value, s.forced_width, s.forced_height).empty()) {
      return shell::TextIn(shell::CommandLineLanguage(),
                           "には 幅x高さ を指定して下さい: 横幅は %s の倍数で %s〜%s、縦幅は %s〜%s（例 256x144; %s は不可）",
                           {std::to_string(kWidthStep), std::to_string(kSmallestSide), std::to_string(kLargestWidth),
                            std::to_string(kSmallestSide), std::to_string(kLargestHeight), Quoted(value)});
    }
    // Set only once both sides are accepted, so the forced fit comes with a checked size.
    s.fit = Fit::kForced;
    return {};
  };
}

// Serves both --start and --duration; target is the setting that the option fills.
shell::OptionValueReader ClipTimeReader(int64_t& target) {
  return [&target](std::string_view value) -> std::string {
    if (!ReadClipTime(value, target).empty()) {
      return shell::TextIn(shell::CommandLineLanguage(),
                           "には時間を 秒、M:SS または H:MM:SS で指定して下さい（例 90、1:30、0:01:30.5; %s は不可）",
                           {Quoted(value)});
    }
    return {};
  };
}

// --rate N|off: the frames a second to hold, or no search.
shell::OptionValueReader RateReader(int& rate) {
  return [&rate](std::string_view value) -> std::string {
    if (value == "off") {
      // 0 lies outside the 1 to 30 that the help allows for N, so it can stand for no search.
      rate = 0;
      return {};
    }
    int32_t number = 0;
    // Tried on a local number, so rate keeps its value when the text is refused. The number
    // reader's own message is replaced by one that also offers off.
    if (shell::WholeNumber(number, kLeastRate, kMostRate)(value).empty()) {
      rate = number;
      return {};
    }
    return shell::TextIn(shell::CommandLineLanguage(), "には %s〜%s の整数か off を指定して下さい（%s は不可）",
                         {std::to_string(kLeastRate), std::to_string(kMostRate), Quoted(value)});
  };
}

// --volume peak|keep|DB: the sound's level.
shell::OptionValueReader VolumeReader(MakeSettings& s) {
  return [&s](std::string_view value) -> std::string {
    double db = 0;
    if (shell::SameWordIgnoringCase(value, "peak")) {
      s.volume = Volume::kPeak;
    } else if (shell::SameWordIgnoringCase(value, "keep")) {
      s.volume = Volume::kKeep;
    } else if (ReadGainDb(value, db)) {
      s.volume = Volume::kGain;
      s.volume_db = db;
    } else {
      const std::string most = std::to_string(static_cast<int>(kMostGainDb));
      return shell::TextIn(shell::CommandLineLanguage(),
                           "には peak、keep または -%s〜+%s の dB の数を指定して下さい（例 -6、3.5; %s は不可）",
                           {most, most, Quoted(value)});
    }
    return {};
  };
}

// Ties each option to the field of s it fills. The readers made here refer to s, so the form must
// not be used after s is gone. Both size and fit write s.fit, which is why ParseCommandLine
// refuses them together.
shell::CommandLineForm FormFor(MakeSettings& s) {
  return {kProgramName,
          kOperandKind,
          {{'o', "output-dir", shell::Text(s.output_folder)},
           {'\0', "rate", RateReader(s.rate)},
           {'\0', "place", shell::OneOf<Place>(s.place, {{"centre", Place::kCentre}, {"right", Place::kRight}})},
           shell::Flag('\0', "keep-previews", s.keep_previews),
           {'\0', "size", PictureSizeReader(s)},
           {'\0', "fit",
            shell::OneOf<Fit>(s.fit, {{"contain", Fit::kContain}, {"cover", Fit::kCover}, {"stretch", Fit::kStretch}})},
           {'\0', "start", ClipTimeReader(s.start)},
           {'\0', "duration", ClipTimeReader(s.duration)},
           {'\0', "audio", shell::WholeNumber(s.audio_track, 1, kMostSoundTrack)},
           {'\0', "volume", VolumeReader(s)},
           {'\0', "level", shell::WholeNumber(s.level, kLeastLevel, kMostLevel)},
           {'\0', "colour", picbake::ColourModeReader(s.colour_mode)},
           {'\0', "scene", picbake::SceneLimitReader(s.scene_limit)},
           {'\0', "intermediate", picbake::IntermediateColoursReader(s.intermediate)},
           shell::Flag('\0', "keep-pictures", s.keep_pictures)},
          true};
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  // The settings are filled during this call, so they may be partly changed even when a usage
  // error comes back; look at usage_error and request before using them.
  const shell::ParsedArguments read = shell::ParseArguments(arguments, FormFor(parsed.settings));
  parsed.request = read.request;
  parsed.usage_error = read.usage_error;
  if (!parsed.usage_error.empty() || parsed.request != shell::CommandLineRequest::kRun) return parsed;
  // Both options set the fit, so with --size 256x144 --fit cover the later one could silently undo
  // the forced size.
  if (read.Given("size") && read.Given("fit")) {
    parsed.usage_error = shell::TextIn(shell::CommandLineLanguage(), "--size と --fit は同時に指定できません");
    return parsed;
  }
  // A run with one video reads settings.video; a batch goes by videos and sets settings.video anew
  // for each clip.
  parsed.settings.video = read.operand;
  parsed.videos = read.operands;
  return parsed;
}

// Returns one folder for each video, in the same order, so the two lists can be walked with one
// index. For a/clip.mp4, b/clip.mkv and clip.avi the names are clip, clip-2 and clip-3.
std::vector<std::string> BatchFolders(const std::string& output_folder, const std::vector<std::string>& videos) {
  namespace fs = std::filesystem;
  std::vector<std::string> folders;
  std::vector<std::string> taken;
  for (const std::string& video : videos) {
    std::string stem = shell::Utf8FromPath(shell::PathFromUtf8(video).stem());
    // An empty or dot name would lead to the output folder itself or to its parent instead of a
    // folder of the clip's own.
    if (stem.empty() || stem == "." || stem == "..") stem = "clip";
    std::string name = stem;
    // Numbered names are checked against the taken ones too: clip.mp4, clip.mkv and clip-2.mp4
    // become clip, clip-2 and clip-2-2.
    for (int n = 2; std::find(taken.begin(), taken.end(), name) != taken.end(); ++n) {
      name = stem + "-" + std::to_string(n);
    }
    taken.push_back(name);
    folders.push_back(shell::Utf8FromPath(shell::PathFromUtf8(output_folder) / shell::PathFromUtf8(name)));
  }
  return folders;
}

namespace {

// The port of one clip of a batch: its progress is a part of the one bar
// over all clips, its message is kept for the batch's own line.
class BatchPort : public shell::Port {
 public:
  // index counts from 0, and count must be above 0 because the progress is divided by it. The
  // console is held by reference and has to outlive this port.
  BatchPort(shell::Port& console, std::string label, int index, int count)
      : console_(console), label_(std::move(label)), index_(index), count_(count) {}

  void ShowMessage(std::string_view text, shell::MessageIcon icon) override {
    // Passes an empty detail, so that a detail kept from an earlier message is not shown with this
    // one.
    ShowMessage(text, icon, shell::MessageDetail{});
  }
  void ShowMessage(std::string_view text, shell::MessageIcon, const shell::MessageDetail& detail) override {
    // Nothing is printed here. A later message replaces an earlier one, and RunBatch reads what is
    // left after RunMake returns. The text is copied because a view need not outlive the call.
    message_ = std::string(text);
    detail_ = detail;
  }
  void OpenProgressWindow() override {
    if (index_ == 0) console_.OpenProgressWindow();
  }
  void RefreshProgressWindow(std::string_view, double percent) override {
    // Each clip owns an equal share of the bar: the second of four (index 1) at 50 percent gives
    // 1.5 * 100 / 4 = 37.5. The clamp keeps a clip from running into its neighbour's share.
    const double whole = (index_ + std::clamp(percent, 0.0, 100.0) / 100.0) * 100.0 / count_;
    console_.RefreshProgressWindow(label_ + "  " + WholePercentText(whole), whole);
  }
  void PumpPendingMessages() override { console_.PumpPendingMessages(); }
  // Asks the console, so a stop reaches whichever clip is being made.
  bool StopRequested() override { return console_.StopRequested(); }
  int64_t NowMilliseconds() override { return console_.NowMilliseconds(); }

  const std::string& message() const { return message_; }
  const shell::MessageDetail& detail() const { return detail_; }

 private:
  shell::Port& console_;
  std::string label_;
  int index_, count_;
  std::string message_;
  shell::MessageDetail detail_;
};

// Makes each clip of a batch into its own folder; one line for each, exit
// status 1 when any failed (the others still made).
int RunBatch(const ParsedCommandLine& parsed, shell::ConsolePort& port) {
  const shell::MessageLanguage language = shell::CommandLineLanguage();
  // Names are settled for the whole batch up front, since a repeated name can only be numbered by
  // knowing those before it.
  const std::vector<std::string> folders = BatchFolders(parsed.settings.output_folder, parsed.videos);
  const int count = static_cast<int>(parsed.videos.size());
  int failed = 0, made = 0;
  port.OpenProgressWindow();
  for (int i = 0; i < count; ++i) {
    // A fresh copy for each clip: only the video and the folder differ, and nothing set for one
    // clip carries over to the next.
    MakeSettings settings = parsed.settings;
    settings.video = parsed.videos[static_cast<size_t>(i)];
    settings.output_folder = folders[static_cast<size_t>(i)];
    const std::string label =
        shell::Utf8FromPath(shell::PathFromUtf8(settings.video).filename()) + " (" + std::to_string(i + 1) + "/" +
        std::to_string(count) + ")";
    BatchPort clip_port(port, label, i, count);
    // Built anew around clip_port, so that this clip's messages and progress go through it and not
    // straight to the console.
    shell::Tool clip_tool(kProgramName, shell::kSmallProgramWorkSlots, clip_port);
    std::string summary, brief;
    const shell::RunOutcome outcome = RunMake(settings, clip_tool, summary, &brief);
    // The bar goes before any line about the clip is printed, so the two do not share a line.
    port.ClearBar();
    // Cancelling ends the whole batch: the remaining videos are not begun and the closing count is
    // not shown. Folders of clips already made are left as they are.
    if (outcome == shell::RunOutcome::kCancelled) {
      port.ShowMessage(clip_port.message(), shell::MessageIcon::kNone);
      return port.Finish(outcome);
    }
    if (outcome == shell::RunOutcome::kSucceeded) {
      ++made;
      std::printf("%s: %s\n", kProgramName.data(),
                  shell::TextIn(language, "%s: %s に作りました（%s）", {settings.video, settings.output_folder, brief}).c_str());
      // Flushed at once so that, with stdout buffered, this line still comes before the error line
      // of a later clip.
      std::fflush(stdout);
    } else {
      // The reason goes to stderr and the loop carries on with the next video.
      ++failed;
      std::fprintf(stderr, "%s\n",
                   shell::ConsoleMessageLine(kProgramName, shell::InLanguage(clip_port.message(), language),
                                             clip_port.detail())
                       .c_str());
    }
  }
  // Cancelling has returned by now, so made and failed add up to count: with one bad video of
  // three, 2 made and 1 failed.
  port.ShowMessage(shell::TextIn(language, "%s 本を作りました（%s 本中）、%s 本は失敗",
                                 {std::to_string(made), std::to_string(count), std::to_string(failed)}),
                   shell::MessageIcon::kNone);
  // A single failure is enough for the failed status, however many clips were made.
  return port.Finish(failed > 0 ? shell::RunOutcome::kFailed : shell::RunOutcome::kSucceeded);
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  ParsedCommandLine parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // A status here means there is nothing to make, so the function returns before a port or a tool
  // exists.
  if (const auto status = shell::AnswerWithoutRun(parsed.request, parsed.usage_error, kProgramName, kHelp)) {
    return *status;
  }
  // Looked up before the batch branches off, so that the copy of the settings for each clip
  // carries it too.
  parsed.settings.reelplay_command = FindReelplay(shell::OwnProgramFile(argv[0]));
  shell::ConsolePort port;
  shell::Tool tool(kProgramName, shell::kSmallProgramWorkSlots, port);
  // The tool is built on the port and the port is then told of the tool, so both must exist first;
  // this is done before either kind of run starts.
  port.Attach(tool);
  if (parsed.videos.size() > 1) return RunBatch(parsed, port);
  std::string summary;
  const shell::RunOutcome outcome = RunMake(parsed.settings, tool, summary);
  // Printed whatever the outcome, with all that RunMake put into it, and flushed before Finish
  // ends the run.
  std::fputs(summary.c_str(), stdout);
  std::fflush(stdout);
  return port.Finish(outcome);
}

int RunWithoutArguments(int, char**) {
  const shell::MessageLanguage language = shell::CommandLineLanguage();
  // The operand's name is put into the user's language on its own before it is set into the
  // sentence.
  return shell::ReportUsageError(kProgramName,
                                 shell::TextIn(language, "%sが指定されていません", {shell::TextIn(language, kOperandKind)}));
}

}  // namespace reelmake
