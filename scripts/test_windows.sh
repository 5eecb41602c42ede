#!/usr/bin/env bash
# Cross-builds the Windows programs and their tests (scripts/build_windows.sh)
# and runs the tests under Wine, one CTest entry per test program, on a
# virtual X server (the dialog tests open real Win32 windows); then runs the
# sample chain and a video through reelmake and reelplay with the Windows
# programs and with the Linux ones and compares every output byte (with the
# Linux programs of the build folder given, build-check/ by default).
#   BUILD_DIR=build-windows bash scripts/test_windows.sh [LINUX_BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR=${BUILD_DIR:-build-windows}
bash scripts/build_windows.sh --tests
bash scripts/install_deps.sh screenshots fonts  # the virtual X server, and the font the dialogs look for
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$(realpath -m "$BUILD_DIR")/wineprefix}
wineboot --init >/dev/null 2>&1 || true
# The dialogs look for MS UI Gothic first: IPA P Gothic (fonts-ipafont-gothic) stands in for it.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' /t REG_SZ /d IPAPGothic /f >/dev/null 2>&1
# The virtual display has no window manager: Wine then keeps its windows to
# itself instead of waiting for one at every window it hides.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
wineserver -w
(cd "$BUILD_DIR" && xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" ctest --output-on-failure)
# Each program as a user gets it: a window-system program, stripped, with its icon, manifest and version.
bash scripts/check_windows_programs.sh "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")" \
  "$BUILD_DIR"/*.exe
bash scripts/compare_windows.sh "${1:-build-check}"
