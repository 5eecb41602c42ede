// The main dialog of reelpack as plain data (dialog units, template order).
// The static label of each settings field stands in front of its field.
#pragma once

#include <string_view>

#include "shell/dialog/control_table.h"

namespace reelpack {

inline constexpr int kEndNumberField = 1004;
inline constexpr int kOptimisationBox = 1005;
inline constexpr int kWidthField = 1006;
inline constexpr int kHeightField = 1007;

inline constexpr std::string_view kOptimisationItems[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
inline constexpr int kOptimisationDefaultItem = 2;  // "3"

using shell::ControlKind;

// The file field is as wide as picbake's; each setting carries the sentence
// its tooltip shows.
inline constexpr shell::ControlSpec kControls[] = {
    {shell::kNoId, ControlKind::kStatic, "S05ファイル", 20, 15, 90, 8},
    {shell::kFileFieldId, ControlKind::kEdit, "", 20, 25, 160, 22, false, {}, -1,
     {"S05連番のうち、どれか1枚のファイルを指定します（0000から読みます）。",
      "Any S05 image of the series (the series is read from 0000)."}},
    {shell::kBrowseButtonId, ControlKind::kPushButton, "参照", 200, 25, 40, 22, false, {}, -1,
     {"ファイルを選ぶ画面を開きます。出力は選んだファイルのフォルダに書かれます。",
      "Opens a window to choose the file; the outputs are written to its folder."}},
    {shell::kActionButtonId, ControlKind::kPushButton, "変換", 20, 105, 40, 24},
    {shell::kExitButtonId, ControlKind::kPushButton, "終了", 200, 105, 40, 24},
    {shell::kNoId, ControlKind::kStatic, "終了番号", 20, 65, 40, 8},
    {kEndNumberField, ControlKind::kEdit, "0", 20, 75, 40, 15, false, {}, -1,
     {"最後に読む画像の番号です（0000からこの番号まで）。", "Number of the last image to read (from 0000 up to it)."}},
    {shell::kNoId, ControlKind::kStatic, "最適化", 75, 105, 22, 8},
    {kOptimisationBox, ControlKind::kComboBox, "", 75, 115, 40, 61, false, kOptimisationItems, kOptimisationDefaultItem,
     {"最適化の段階（1～10）：パレットの並べ替えを一度に試す色の数です。大きいほど動画は小さくなりますが、"
      "時間は急に増えます（1コマに3で1,200回、4で4,800回）。",
      "Optimisation level 1 to 10: how many palette entries are reordered together. Higher levels make a smaller "
      "movie but take far longer (a frame takes 1,200 trials at 3, 4,800 at 4)."}},
    {shell::kNoId, ControlKind::kStatic, "横幅 X", 85, 65, 21, 8},
    {kWidthField, ControlKind::kEdit, "184", 85, 75, 30, 15, false, {}, -1,
     {"動画を映す窓の横幅（ドット）です。画像の横幅と同じにします。",
      "Width of the window the movie is shown in, in dots; make it the pictures' width."}},
    {shell::kNoId, ControlKind::kStatic, "縦幅 Y", 140, 65, 21, 8},
    {kHeightField, ControlKind::kEdit, "138", 140, 75, 30, 15, false, {}, -1,
     {"動画を映す窓の縦幅（ライン）です。画像の縦幅と同じにします。",
      "Height of the window the movie is shown in, in lines; make it the pictures' height."}},
};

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
