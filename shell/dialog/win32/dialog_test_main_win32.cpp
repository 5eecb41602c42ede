// The main of the dialog tests on the Win32 frame: sizes in real pixels (per-monitor aware, as the
// programs are), then every test.
#include <windows.h>

#include <gtest/gtest.h>

#include "shell/dialog/win32/win32_dpi.h"

int main(int argc, char** argv) {
  shell::MakeProcessDpiAware();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
