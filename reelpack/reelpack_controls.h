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

inline constexpr shell::ControlSpec kControls[] = {
    {shell::kNoId, ControlKind::kStatic, "S05ファイル", 20, 15, 90, 8},
    {shell::kFileFieldId, ControlKind::kEdit, "", 20, 25, 90, 22},
    {shell::kBrowseButtonId, ControlKind::kPushButton, "参照", 130, 25, 40, 22},
    {shell::kActionButtonId, ControlKind::kPushButton, "変換", 20, 105, 40, 24},
    {shell::kExitButtonId, ControlKind::kPushButton, "終了", 130, 105, 40, 24},
    {shell::kNoId, ControlKind::kStatic, "終了番号", 20, 65, 40, 8},
    {kEndNumberField, ControlKind::kEdit, "0", 20, 75, 40, 15},
    {shell::kNoId, ControlKind::kStatic, "最適化", 75, 105, 22, 8},
    {kOptimisationBox, ControlKind::kComboBox, "", 75, 115, 40, 61, false, kOptimisationItems,
     kOptimisationDefaultItem},
    {shell::kNoId, ControlKind::kStatic, "横幅 X", 85, 65, 21, 8},
    {kWidthField, ControlKind::kEdit, "184", 85, 75, 30, 15},
    {shell::kNoId, ControlKind::kStatic, "縦幅 Y", 140, 65, 21, 8},
    {kHeightField, ControlKind::kEdit, "138", 140, 75, 30, 15},
};

inline constexpr shell::DialogSpec kDialog = {
    .caption = "reelpack",
    .width = 191,
    .height = 150,
    .controls = kControls,
    .filter = {"S05 File  （ *.S05 ）", "*.s05", "S05"},
    .keyboard = shell::KeyboardStyle::kIgnoreEnterEscape,
    .icon = shell::IconKind::kFilmReel,
    .long_runs = true,
    .work_capacity = 16384,
};

}  // namespace reelpack
