// The main dialog of reelpack as plain data (dialog units, template order).
// The static label of each settings field stands in front of its field.
#pragma once

#include <string_view>

#include "shell/dialog/control_table.h"

namespace reelpack {

// The ids go on from the shell's 1000 to 1003 and rise in the order of kControls. The tab walk
// test lists them by number, so renumbering or reordering has to be followed there.
inline constexpr int kEndNumberField = 1004;
inline constexpr int kOptimisationBox = 1005;
// The table sets no limits for the sizes: the run checks them after the button is pressed and
// warns about a width of 185 or 258 or a height of 15.
inline constexpr int kWidthField = 1006;
inline constexpr int kHeightField = 1007;

// ReadSettings takes the level from the position plus 1, not from the text, so the list must start
// at "1" and have no gaps: "7" is item 6 and gives 7, no selection is -1 and gives 0.
inline constexpr std::string_view kOptimisationItems[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
inline constexpr int kOptimisationDefaultItem = 2;  // "3"

using shell::ControlKind;

// The file field is as wide as picbake's; each setting carries the sentence
// its tooltip shows.
inline constexpr shell::ControlSpec kControls[] = {
    {shell::kNoId, ControlKind::kStatic, "S05ファイル", 20, 15, 90, 8},
    {shell::kFileFieldId, ControlKind::kEdit, "", 20, 25, 160, 22, false, {}, -1,
     "S05連番のうち、どれか1枚のファイルを指定します（0000から読みます）。"},
    {shell::kBrowseButtonId, ControlKind::kPushButton, "参照", 200, 25, 40, 22, false, {}, -1,
     "ファイルを選ぶ画面を開きます。出力は選んだファイルのフォルダに書かれます。"},
    {shell::kActionButtonId, ControlKind::kPushButton, "変換", 20, 105, 40, 24},
    {shell::kExitButtonId, ControlKind::kPushButton, "終了", 200, 105, 40, 24},
    {shell::kNoId, ControlKind::kStatic, "終了番号", 20, 65, 40, 8},
    {kEndNumberField, ControlKind::kEdit, "0", 20, 75, 40, 15, false, {}, -1,
     "最後に読む画像の番号です（0000からこの番号まで）。"},
    {shell::kNoId, ControlKind::kStatic, "最適化", 75, 105, 22, 8},
    {kOptimisationBox, ControlKind::kComboBox, "", 75, 115, 40, 61, false, kOptimisationItems, kOptimisationDefaultItem,
     "最適化の段階（1～10）：パレットの並べ替えを一度に試す色の数です。大きいほど動画は小さくなりますが、"
     "時間は急に増えます（1コマに3で1,200回、4で4,800回）。"},
    {shell::kNoId, ControlKind::kStatic, "横幅 X", 85, 65, 21, 8},
    {kWidthField, ControlKind::kEdit, "184", 85, 75, 30, 15, false, {}, -1,
     "動画を映す窓の横幅（ドット）です。画像の横幅と同じにします。"},
    {shell::kNoId, ControlKind::kStatic, "縦幅 Y", 140, 65, 21, 8},
    {kHeightField, ControlKind::kEdit, "138", 140, 75, 30, 15, false, {}, -1,
     "動画を映す窓の縦幅（ライン）です。画像の縦幅と同じにします。"},
};

// Designated initialisers must keep the order in which DialogSpec declares its members.
inline constexpr shell::DialogSpec kDialog = {
    .caption = "reelpack",
    .width = 261,
    .height = 150,
    .controls = kControls,
    .filter = {"S05 File  （ *.S05 ）", "*.s05", "S05"},
    .keyboard = shell::KeyboardStyle::kIgnoreEnterEscape,
    .icon = shell::IconKind::kFilmReel,
    .long_runs = true,
    .work_capacity = 16384,
};

}  // namespace reelpack
