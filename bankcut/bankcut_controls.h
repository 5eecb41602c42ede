// The main dialog of bankcut as plain data (dialog units, template order).
#pragma once

#include "shell/dialog/control_table.h"

namespace bankcut {

// Row order is also the tab order: field, browse, split, exit. The label stands last, has no id of
// its own and is skipped by Tab.
inline constexpr shell::ControlSpec kControls[] = {
    {shell::kFileFieldId, shell::ControlKind::kEdit, "", 20, 20, 100, 22, false, {}, -1,
     "mov.binを指定します。同じフォルダのwav.binとIDX00.DATも読み、512KiBずつの部品に分けます。"},
    {shell::kBrowseButtonId, shell::ControlKind::kPushButton, "参照", 130, 20, 40, 20, false, {}, -1,
     "ファイルを選ぶ画面を開きます。"},
    {shell::kActionButtonId, shell::ControlKind::kPushButton, "分割", 20, 60, 40, 24},
    {shell::kExitButtonId, shell::ControlKind::kPushButton, "終了", 130, 60, 40, 24},
    {shell::kNoId, shell::ControlKind::kStatic, "BINファイル", 20, 10, 100, 8},
};

// The filter lets through files with any name ending in .bin; the stricter mov.bin ending is
// checked by RunSplit once the split starts.
inline constexpr shell::DialogSpec kDialog = {
    .caption = "bankcut",
    .width = 181,
    .height = 101,
    .controls = kControls,
    .filter = {"BIN File  （ *.bin ）", "*.bin", "BIN"},
    .keyboard = shell::KeyboardStyle::kStandard,
    .icon = shell::IconKind::kScissors,
    .long_runs = false,
    .work_capacity = 256,
};

}  // namespace bankcut
