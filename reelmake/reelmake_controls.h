// The main dialog of reelmake as plain data (dialog units, template order).
// The static label of each settings field stands in front of its field.
#pragma once

#include <string_view>

#include "shell/dialog/control_table.h"

namespace reelmake {

inline constexpr int kOutputField = 1004;
inline constexpr int kFitContain = 1005;  // contain, cover, stretch: 1005 to 1007
inline constexpr int kFitStretch = 1007;
inline constexpr int kSizeField = 1008;
inline constexpr int kStartField = 1009;
inline constexpr int kDurationField = 1010;
inline constexpr int kIntermediateOff = 1011;
inline constexpr int kIntermediateOn = 1012;
inline constexpr int kColourModeA = 1013;  // A, B, C, D: 1013 to 1016
inline constexpr int kSceneLimit0 = 1017;  // 0, 1, 2, unlimited: 1017 to 1020
inline constexpr int kOptimisationBox = 1021;

inline constexpr std::string_view kOptimisationItems[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
inline constexpr int kOptimisationDefaultItem = 2;  // "3"

using shell::ControlKind;

inline constexpr shell::ControlSpec kControls[] = {
    {shell::kNoId, ControlKind::kStatic, "動画ファイル", 20, 12, 90, 8},
    {shell::kFileFieldId, ControlKind::kEdit, "", 20, 22, 200, 18},
    {shell::kBrowseButtonId, ControlKind::kPushButton, "参照", 230, 22, 40, 18},
    {shell::kActionButtonId, ControlKind::kPushButton, "変換", 20, 200, 50, 24},
    {shell::kExitButtonId, ControlKind::kPushButton, "終了", 220, 200, 50, 24},
    {shell::kNoId, ControlKind::kStatic, "出力フォルダ（空欄：動画と同じフォルダ）", 20, 48, 200, 8},
    {kOutputField, ControlKind::kEdit, "", 20, 58, 250, 15},
    {shell::kNoId, ControlKind::kGroupBox, "画像の大きさ", 20, 80, 150, 44},
    {kFitContain, ControlKind::kRadio, "縦横比を保つ", 28, 94, 60, 10, true},
    {1006, ControlKind::kRadio, "画面を埋める", 95, 94, 60, 10},
    {kFitStretch, ControlKind::kRadio, "引き伸ばす", 28, 108, 60, 10},
    {shell::kNoId, ControlKind::kStatic, "大きさ指定", 95, 109, 38, 8},
    {kSizeField, ControlKind::kEdit, "", 135, 106, 30, 14},
    {shell::kNoId, ControlKind::kStatic, "開始時刻", 180, 85, 40, 8},
    {kStartField, ControlKind::kEdit, "0", 225, 82, 45, 14},
    {shell::kNoId, ControlKind::kStatic, "長さ", 180, 105, 40, 8},
    {kDurationField, ControlKind::kEdit, "", 225, 102, 45, 14},
    {shell::kNoId, ControlKind::kGroupBox, "中間色", 20, 130, 48, 42},
    {kIntermediateOff, ControlKind::kRadio, "不使用", 28, 143, 32, 10},
    {kIntermediateOn, ControlKind::kRadio, "使用", 28, 157, 32, 10, true},
    {shell::kNoId, ControlKind::kGroupBox, "色作成", 78, 130, 60, 42},
    {1013, ControlKind::kRadio, "A", 88, 143, 20, 10, true},
    {1014, ControlKind::kRadio, "B", 113, 143, 20, 10},
    {1015, ControlKind::kRadio, "C", 88, 157, 20, 10},
    {1016, ControlKind::kRadio, "D", 113, 157, 20, 10},
    {shell::kNoId, ControlKind::kGroupBox, "連続画像判定（数値差判定）", 148, 130, 122, 28},
    {1017, ControlKind::kRadio, "0", 153, 143, 20, 10},
    {1018, ControlKind::kRadio, "1", 183, 143, 20, 10, true},
    {1019, ControlKind::kRadio, "2", 213, 143, 20, 10},
    {1020, ControlKind::kRadio, "∞", 243, 143, 20, 10},
    {shell::kNoId, ControlKind::kStatic, "最適化", 148, 165, 30, 8},
    {kOptimisationBox, ControlKind::kComboBox, "", 180, 162, 40, 61, false, kOptimisationItems, kOptimisationDefaultItem},
};

inline constexpr shell::DialogSpec kDialog = {
    .caption = "reelmake",
    .width = 291,
    .height = 240,
    .controls = kControls,
    .filter = {"Video File  （ *.* ）", "*", ""},
    .keyboard = shell::KeyboardStyle::kIgnoreEnterEscape,
    .icon = shell::IconKind::kFilmReel,
    .long_runs = true,
    .work_capacity = 256,
};

}  // namespace reelmake
