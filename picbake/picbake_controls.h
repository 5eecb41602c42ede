// The main dialog of picbake as plain data (dialog units, template order).
// The static label of each number field stands in front of its field.
#pragma once

#include "shell/dialog/control_table.h"

namespace picbake {

inline constexpr int kStartField = 1004;
inline constexpr int kEndField = 1005;
inline constexpr int kOffsetField = 1006;
inline constexpr int kIntermediateOff = 1007;
inline constexpr int kIntermediateOn = 1008;
inline constexpr int kColourModeA = 1009;  // A, B, C, D: 1009 to 1012
inline constexpr int kColourModeD = 1012;
inline constexpr int kSceneLimit0 = 1013;  // 0, 1, 2, unlimited: 1013 to 1016
inline constexpr int kSceneLimitUnlimited = 1016;

using shell::ControlKind;

inline constexpr shell::ControlSpec kControls[] = {
    {shell::kNoId, ControlKind::kStatic, "BMPファイル", 20, 15, 90, 8},
    {shell::kFileFieldId, ControlKind::kEdit, "", 20, 25, 160, 22},
    {shell::kBrowseButtonId, ControlKind::kPushButton, "参照", 200, 25, 40, 22},
    {shell::kActionButtonId, ControlKind::kPushButton, "変換", 20, 145, 50, 24},
    {shell::kExitButtonId, ControlKind::kPushButton, "終了", 190, 145, 50, 24},
    {shell::kNoId, ControlKind::kStatic, "開始番号", 20, 60, 30, 8},
    {kStartField, ControlKind::kEdit, "0", 60, 60, 50, 15},
    {shell::kNoId, ControlKind::kStatic, "終了番号", 20, 90, 30, 8},
    {kEndField, ControlKind::kEdit, "0", 60, 90, 50, 15},
    {shell::kNoId, ControlKind::kStatic, "オフセット", 20, 120, 30, 8},
    {kOffsetField, ControlKind::kEdit, "0", 60, 120, 50, 15},
    {shell::kNoId, ControlKind::kGroupBox, "中間色", 120, 60, 48, 40},
    {kIntermediateOff, ControlKind::kRadio, "不使用", 130, 70, 30, 10},
    {kIntermediateOn, ControlKind::kRadio, "使用", 130, 85, 30, 10, true},
    {shell::kNoId, ControlKind::kGroupBox, "色作成", 180, 60, 60, 40},
    {1009, ControlKind::kRadio, "A", 190, 70, 20, 10, true},
    {1010, ControlKind::kRadio, "B", 215, 70, 20, 10},
    {1011, ControlKind::kRadio, "C", 190, 85, 20, 10},
    {1012, ControlKind::kRadio, "D", 215, 85, 20, 10},
    {shell::kNoId, ControlKind::kGroupBox, "連続画像判定（数値差判定）", 120, 110, 120, 25},
    {1013, ControlKind::kRadio, "0", 125, 120, 20, 10},
    {1014, ControlKind::kRadio, "1", 155, 120, 20, 10, true},
    {1015, ControlKind::kRadio, "2", 185, 120, 20, 10},
    {1016, ControlKind::kRadio, "∞", 215, 120, 20, 10},
};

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
