// The main dialog of picbake as plain data (dialog units, template order).
// The static label of each number field stands in front of its field; the
// frame levels its text with the field's.
#pragma once

#include "shell/dialog/control_table.h"

namespace picbake {

// The shared file, browse, action and exit controls take 1000 to 1003, so this dialog's own ids
// follow on. RangeOfSeries fills this field and kEndField from the chosen file: with frames 1 to
// 5, 8 and 9 on disk, clip0003.bmp gives 1 and 5.
inline constexpr int kStartField = 1004;
inline constexpr int kEndField = 1005;
// With start 2, end 4 and offset 10 the outputs are numbered 0010 to 0012. RangeOfSeries leaves
// this field alone.
inline constexpr int kOffsetField = 1006;
inline constexpr int kIntermediateOff = 1007;
// ReadSettings asks for this button alone of the pair, so with neither checked the setting is off.
inline constexpr int kIntermediateOn = 1008;
// ReadSettings adds an index into kColourModes to this id, so the four ids must stay consecutive
// and in that array's order. kControls writes them as plain numbers, which have to move along with
// these constants.
inline constexpr int kColourModeA = 1009;  // A, B, C, D: 1009 to 1012
inline constexpr int kColourModeD = 1012;
// Found by index like the colour modes: 1013 + 3 = 1016 selects kSceneUnlimited, the last entry of
// kSceneLimits.
inline constexpr int kSceneLimit0 = 1013;  // 0, 1, 2, unlimited: 1013 to 1016
inline constexpr int kSceneLimitUnlimited = 1016;

using shell::ControlKind;

// Each setting carries the sentence its tooltip shows (its English form is in
// po/en.po).
inline constexpr shell::ControlSpec kControls[] = {
    {shell::kNoId, ControlKind::kStatic, "BMPファイル", 20, 15, 90, 8},
    {shell::kFileFieldId, ControlKind::kEdit, "", 20, 25, 160, 22, false, {}, -1,
     "変換するBMP連番のうち、どれか1枚のファイルを指定します（名前の最後の4桁が番号です）。"},
    {shell::kBrowseButtonId, ControlKind::kPushButton, "参照", 200, 25, 40, 22, false, {}, -1,
     "ファイルを選ぶ画面を開きます。出力は選んだファイルのフォルダに書かれます。"},
    {shell::kActionButtonId, ControlKind::kPushButton, "変換", 20, 145, 50, 24},
    {shell::kExitButtonId, ControlKind::kPushButton, "終了", 190, 145, 50, 24},
    {shell::kNoId, ControlKind::kStatic, "開始番号", 20, 60, 30, 8},
    {kStartField, ControlKind::kEdit, "0", 60, 60, 50, 15, false, {}, -1,
     "最初に変換する画像の番号です。"},
    {shell::kNoId, ControlKind::kStatic, "終了番号", 20, 90, 30, 8},
    {kEndField, ControlKind::kEdit, "0", 60, 90, 50, 15, false, {}, -1,
     "最後に変換する画像の番号です（9999まで）。"},
    {shell::kNoId, ControlKind::kStatic, "オフセット", 20, 120, 30, 8},
    {kOffsetField, ControlKind::kEdit, "0", 60, 120, 50, 15, false, {}, -1,
     "出力ファイルの番号は、オフセット＋（画像の番号－開始番号）になります。"},
    {shell::kNoId, ControlKind::kGroupBox, "中間色", 120, 60, 48, 42},
    {kIntermediateOff, ControlKind::kRadio, "不使用", 130, 73, 30, 10, false, {}, -1,
     "各画素をパレットの最も近い色にします。"},
    {kIntermediateOn, ControlKind::kRadio, "使用", 130, 87, 30, 10, true, {}, -1,
     "隣り合う2画素の色を組み合わせて、パレットにない中間の色を表します（平らな所ほど強く）。"},
    {shell::kNoId, ControlKind::kGroupBox, "色作成", 180, 60, 60, 42},
    {1009, ControlKind::kRadio, "A", 190, 73, 20, 10, true, {}, -1,
     "A：各色の画素数をそのまま重みにして16色を選びます。"},
    {1010, ControlKind::kRadio, "B", 215, 73, 20, 10, false, {}, -1,
     "B：画素数の対数を重みにします。少ない色も選ばれやすくなります。"},
    {1011, ControlKind::kRadio, "C", 190, 87, 20, 10, false, {}, -1,
     "C：画素数の平方根を重みにします（AとBの間）。"},
    {1012, ControlKind::kRadio, "D", 215, 87, 20, 10, false, {}, -1,
     "D：重みはAと同じで、色の違いを赤・緑・青の差の合計で測ります。"},
    {shell::kNoId, ControlKind::kGroupBox, "連続画像判定（数値差判定）", 120, 110, 120, 28},
    {1013, ControlKind::kRadio, "0", 125, 123, 20, 10, false, {}, -1,
     "0：前後の画像がまったく同じときだけ同じ場面として、パレットを近づけます。"},
    {1014, ControlKind::kRadio, "1", 155, 123, 20, 10, true, {}, -1,
     "1：前後の画像との差が1バイト平均16以下なら同じ場面として、パレットを近づけます。"},
    {1015, ControlKind::kRadio, "2", 185, 123, 20, 10, false, {}, -1,
     "2：前後の画像との差が1バイト平均32以下なら同じ場面とします。"},
    {1016, ControlKind::kRadio, "∞", 215, 123, 20, 10, false, {}, -1,
     "∞：比べずに、前後1000枚までをすべて同じ場面とします。"},
};

// DialogProgram hands out this object's address, so it needs static storage. The size must enclose
// every control: the rightmost ones end at 240 of 261 units, the lowest buttons at 145 + 24 = 169
// of 190.
inline constexpr shell::DialogSpec kDialog = {
    .caption = "picbake",
    .width = 261,
    .height = 190,
    .controls = kControls,
    .filter = {"BMP File  （ *.bmp ）", "*.bmp", "bmp"},
    .keyboard = shell::KeyboardStyle::kIgnoreEnterEscape,
    .icon = shell::IconKind::kPicture,
    .long_runs = true,
    .work_capacity = 16384,
};

}  // namespace picbake
