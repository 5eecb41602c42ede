// The main dialog of reelmake as plain data (dialog units, template order).
// The static label of each settings field stands in front of its field. Each
// setting carries the sentence its tooltip shows (its English form is in
// po/en.po). A size typed in its field greys the fit buttons and the frame
// rate, which a forced size leaves unused.
#pragma once

#include <string_view>

#include "shell/dialog/control_table.h"

namespace reelmake {

// These ids tie the rows of kControls to the fields they stand for. They need not follow the order
// of the table: kOutputBrowse, 1022, comes right after kOutputField, 1004. Each must be unique
// within the dialog.
inline constexpr int kOutputField = 1004;
// The table writes the middle button as 1006, so the three ids have to be renumbered together.
inline constexpr int kFitContain = 1005;  // contain, cover, stretch: 1005 to 1007
inline constexpr int kFitStretch = 1007;
inline constexpr int kSizeField = 1008;
inline constexpr int kStartField = 1009;
// Starts blank, which means to the end of the video, whereas the start field begins with 0.
inline constexpr int kDurationField = 1010;
inline constexpr int kIntermediateOff = 1011;
inline constexpr int kIntermediateOn = 1012;
// The table writes these four ids as numbers, 1013 included, so changing this constant alone would
// part it from its button. The same holds for kSceneLimit0 and 1017 to 1020.
inline constexpr int kColourModeA = 1013;  // A, B, C, D: 1013 to 1016
inline constexpr int kSceneLimit0 = 1017;  // 0, 1, 2, unlimited: 1017 to 1020
inline constexpr int kOptimisationBox = 1021;
inline constexpr int kOutputBrowse = 1022;
inline constexpr int kRateBox = 1023;
inline constexpr int kPlaceCentre = 1024;
inline constexpr int kPlaceRight = 1025;
// Blank is not the same as 1: it leaves the choice to the track the video marks as its default,
// which need not be the first.
inline constexpr int kAudioField = 1026;
inline constexpr int kVolumeBox = 1027;
inline constexpr int kKeepPreviews = 1028;
inline constexpr int kKeepPictures = 1029;

// An item's index is one less than its level: index 0 is level 1 and index 9 is level 10.
inline constexpr std::string_view kOptimisationItems[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
// Counted from 0, and the same level the command line takes without --level.
inline constexpr int kOptimisationDefaultItem = 2;  // "3"

// Frames a second to hold; any whole number from 1 to 30 may be typed, and
// the last item asks for no search (the largest picture).
inline constexpr std::string_view kRateItems[] = {"30", "25", "20", "15", "12", "10", "8", "6", "指定なし"};
// Counted from 0 through 30, 25, 20 and 15. An item added in front of "15" moves both this index
// and kRateOffItem.
inline constexpr int kRateDefaultItem = 3;  // "15"
// The last of nine items. It is the dialog's counterpart of --rate off.
inline constexpr int kRateOffItem = 8;

// The sound's level: to the peak, kept, or a gain in dB typed in the box.
inline constexpr std::string_view kVolumeItems[] = {"ピーク", "そのまま"};
// These two indexes follow the order of kVolumeItems. The table also uses this one as the item
// selected at first, in line with the command line's default.
inline constexpr int kVolumePeakItem = 0;
inline constexpr int kVolumeKeepItem = 1;

using shell::ControlKind;

// A row gives id, kind, text, then left, top, width and height in dialog units. After these come
// whether a button starts out chosen, the items of a combo box with the index of the first
// selection (-1 where there is none), the tooltip, and the field that greys the control. Each
// radio group has exactly one button that starts chosen, and these agree with the defaults of the
// command line: contain, intermediate on, A, 1 and centre. The height of a combo box includes its
// dropped list, so the rate box's 90 reaches over the controls below it only while open.
inline constexpr shell::ControlSpec kControls[] = {
    {shell::kNoId, ControlKind::kStatic, "動画ファイル", 20, 12, 90, 8},
    {shell::kFileFieldId, ControlKind::kEdit, "", 20, 22, 200, 18, false, {}, -1,
     "変換する動画ファイルを指定します（MP4、MKV、AVI、MOVなど）。"},
    {shell::kBrowseButtonId, ControlKind::kPushButton, "参照", 230, 22, 40, 18, false, {}, -1,
     "ファイルを選ぶ画面を開きます。"},
    {shell::kActionButtonId, ControlKind::kPushButton, "変換", 20, 244, 50, 24},
    {shell::kExitButtonId, ControlKind::kPushButton, "終了", 220, 244, 50, 24},
    {shell::kNoId, ControlKind::kStatic, "出力フォルダ（空欄：動画と同じフォルダ）", 20, 48, 200, 8},
    {kOutputField, ControlKind::kEdit, "", 20, 58, 200, 15, false, {}, -1,
     "screensとmovieを作るフォルダです。空欄なら動画と同じフォルダに作ります。"},
    {kOutputBrowse, ControlKind::kPushButton, "参照", 230, 58, 40, 15, false, {}, -1,
     "出力フォルダを選ぶ画面を開きます。"},
    {shell::kNoId, ControlKind::kGroupBox, "画像の大きさ", 20, 80, 150, 44},
    {kFitContain, ControlKind::kRadio, "縦横比を保つ", 28, 94, 60, 10, true, {}, -1,
     "縦横比を保ったまま、256×212に収まる最も大きな画像にします（横幅は4の倍数）。", kSizeField},
    {1006, ControlKind::kRadio, "画面を埋める", 95, 94, 60, 10, false, {}, -1,
     "256×212を埋め、縦横比からはみ出す端を切り落とします。", kSizeField},
    {kFitStretch, ControlKind::kRadio, "引き伸ばす", 28, 108, 60, 10, false, {}, -1,
     "縦横比を保たずに、256×212に引き伸ばします。", kSizeField},
    {shell::kNoId, ControlKind::kStatic, "大きさ指定", 95, 109, 38, 8},
    {kSizeField, ControlKind::kEdit, "", 135, 106, 30, 14, false, {}, -1,
     "画像の大きさを横x縦で指定します（例 184x138。横幅は16～256の4の倍数、縦幅は16～212）。"
     "指定している間は左の選択と毎秒コマ数を使いません（灰色になります）。"},
    {shell::kNoId, ControlKind::kStatic, "開始時刻", 180, 85, 40, 8},
    {kStartField, ControlKind::kEdit, "0", 225, 82, 45, 14, false, {}, -1,
     "最初の画像を取る動画の時刻です（秒、分:秒または時:分:秒。例 90、1:30）。"},
    {shell::kNoId, ControlKind::kStatic, "長さ", 180, 105, 40, 8},
    {kDurationField, ControlKind::kEdit, "", 225, 102, 45, 14, false, {}, -1,
     "動画から取る長さです（時刻と同じ書き方）。空欄なら最後まで取ります。"},
    {shell::kNoId, ControlKind::kGroupBox, "中間色", 20, 130, 48, 42},
    {kIntermediateOff, ControlKind::kRadio, "不使用", 28, 143, 32, 10, false, {}, -1,
     "各画素をパレットの最も近い色にします。"},
    {kIntermediateOn, ControlKind::kRadio, "使用", 28, 157, 32, 10, true, {}, -1,
     "隣り合う2画素の色を組み合わせて、パレットにない中間の色を表します（平らな所ほど強く）。"},
    {shell::kNoId, ControlKind::kGroupBox, "色作成", 78, 130, 60, 42},
    {1013, ControlKind::kRadio, "A", 88, 143, 20, 10, true, {}, -1,
     "A：各色の画素数をそのまま重みにして16色を選びます。"},
    {1014, ControlKind::kRadio, "B", 113, 143, 20, 10, false, {}, -1,
     "B：画素数の対数を重みにします。少ない色も選ばれやすくなります。"},
    {1015, ControlKind::kRadio, "C", 88, 157, 20, 10, false, {}, -1,
     "C：画素数の平方根を重みにします（AとBの間）。"},
    {1016, ControlKind::kRadio, "D", 113, 157, 20, 10, false, {}, -1,
     "D：重みはAと同じで、色の違いを赤・緑・青の差の合計で測ります。"},
    {shell::kNoId, ControlKind::kGroupBox, "連続画像判定（数値差判定）", 148, 130, 122, 28},
    {1017, ControlKind::kRadio, "0", 153, 143, 20, 10, false, {}, -1,
     "0：前後の画像がまったく同じときだけ同じ場面として、パレットを近づけます。"},
    {1018, ControlKind::kRadio, "1", 183, 143, 20, 10, true, {}, -1,
     "1：前後の画像との差が1バイト平均16以下なら同じ場面として、パレットを近づけます。"},
    {1019, ControlKind::kRadio, "2", 213, 143, 20, 10, false, {}, -1,
     "2：前後の画像との差が1バイト平均32以下なら同じ場面とします。"},
    {1020, ControlKind::kRadio, "∞", 243, 143, 20, 10, false, {}, -1,
     "∞：比べずに、前後1000枚までをすべて同じ場面とします。"},
    {shell::kNoId, ControlKind::kStatic, "最適化", 148, 165, 30, 8},
    {kOptimisationBox, ControlKind::kComboBox, "", 180, 162, 40, 61, false, kOptimisationItems, kOptimisationDefaultItem,
     "最適化の段階（1～10）：パレットの並べ替えを一度に試す色の数です。大きいほど動画は小さくなりますが、"
     "時間は急に増えます（1コマに3で1,200回、4で4,800回）。"},
    {shell::kNoId, ControlKind::kGroupBox, "画の位置", 20, 182, 88, 28},
    {kPlaceCentre, ControlKind::kRadio, "中央", 28, 195, 36, 10, true, {}, -1,
     "256より狭い画を画面の中央に置きます（両脇は黒）。"},
    {kPlaceRight, ControlKind::kRadio, "右端", 68, 195, 34, 10, false, {}, -1,
     "256より狭い画を、プレーヤーが置くとおり画面の右端に寄せます。"},
    {shell::kNoId, ControlKind::kStatic, "毎秒コマ数", 116, 193, 42, 8},
    {kRateBox, ControlKind::kComboBox, "", 160, 190, 36, 90, false, kRateItems, kRateDefaultItem,
     "動画が1秒に見せるコマ数の目標です（1～30、既定は15）。この数を保てる最も大きな画像の大きさを試して選びます。"
     "「指定なし」なら最も大きな画像にします。大きさ指定があるときは使いません。",
     kSizeField},
    {shell::kNoId, ControlKind::kStatic, "音量", 202, 193, 26, 8},
    {kVolumeBox, ControlKind::kComboBox, "", 230, 190, 40, 40, false, kVolumeItems, kVolumePeakItem,
     "音の大きさです。「ピーク」は使う部分の最も大きな音を上限の1 dB下にそろえ、「そのまま」は変えません。"
     "数を書くとその dB だけ変えます（例 -6、+3）。"},
    {shell::kNoId, ControlKind::kStatic, "音声トラック", 20, 219, 46, 8},
    {kAudioField, ControlKind::kEdit, "", 70, 216, 34, 14, false, {}, -1,
     "使う音声トラックの番号です（1が最初）。空欄なら動画が既定とするトラックを使います。"},
    {kKeepPreviews, ControlKind::kCheckBox, "確認用画像を残す", 114, 218, 76, 10, false, {}, -1,
     "picbakeの2倍の大きさの確認用画像（TES_0000.bmpなど、1枚約440 KB）をscreensフォルダに残します。"},
    {kKeepPictures, ControlKind::kCheckBox, "BMP画像を残す", 194, 218, 76, 10, false, {}, -1,
     "動画から取った24ビットBMPの画像をpicturesフォルダに残します。"},
};

// The controls reach 270 units across (230 + 40) and 268 down (244 + 24), which leaves a margin
// inside 291 by 284; a control moved past that needs a larger dialog. The filter's pattern matches
// any file name, so the extension does not limit what can be picked. The folder_browse pair names
// the button first and then the field that belongs to it, so the order of the two ids matters.
inline constexpr shell::DialogSpec kDialog = {
    .caption = "reelmake",
    .width = 291,
    .height = 284,
    .controls = kControls,
    .filter = {"動画ファイル  （ *.* ）", "*", ""},
    .keyboard = shell::KeyboardStyle::kIgnoreEnterEscape,
    .icon = shell::IconKind::kFilmReel,
    .long_runs = true,
    .work_capacity = 256,
    .folder_browse = {kOutputBrowse, kOutputField},
    .result_in_columns = true,
};

}  // namespace reelmake
