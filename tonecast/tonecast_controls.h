// The main dialog of tonecast as plain data (dialog units, template order).
#pragma once

#include "shell/dialog/control_table.h"

namespace tonecast {

// The order matters beyond looks: Tab follows it from the file field through the buttons. The
// label can stand last because its place comes from its coordinates: it spans 10 to 18 vertically,
// just above the field at 20.
inline constexpr shell::ControlSpec kControls[] = {
    {shell::kFileFieldId, shell::ControlKind::kEdit, "", 20, 20, 100, 22, false, {}, -1,
     "15,700HzのWAVファイルを指定します。同じフォルダにwav.binを作ります。"},
    {shell::kBrowseButtonId, shell::ControlKind::kPushButton, "参照", 130, 20, 40, 22, false, {}, -1,
     "ファイルを選ぶ画面を開きます。"},
    {shell::kActionButtonId, shell::ControlKind::kPushButton, "変換", 20, 60, 40, 24},
    {shell::kExitButtonId, shell::ControlKind::kPushButton, "終了", 130, 60, 40, 24},
    {shell::kNoId, shell::ControlKind::kStatic, "WAVファイル", 20, 10, 100, 8},
};

// The dialog program keeps the address of this object, so it needs static storage. The size has to
// enclose the controls, which reach 170 across and 84 down.
inline constexpr shell::DialogSpec kDialog = {
    .caption = "tonecast",
    .width = 181,
    .height = 101,
    .controls = kControls,
    .filter = {"WAV File  （ *.wav ）", "*.wav", "WAV"},
    .keyboard = shell::KeyboardStyle::kStandard,
    .icon = shell::IconKind::kSoundWave,
    .long_runs = false,
    .work_capacity = 256,
};

}  // namespace tonecast
