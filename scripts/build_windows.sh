#!/usr/bin/env bash
# Cross-builds the Windows programs with MinGW-w64 into build-windows/ and
# leaves picbake.exe, reelpack.exe, tonecast.exe and bankcut.exe, statically
# linked, in build-windows/ itself; each opens its Win32 dialog when started
# without arguments. With --tests the test programs are built too, the
# dialog tests included (they run under Wine: scripts/test_windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(picbake reelpack tonecast bankcut)
if [[ ${1:-} == --tests ]]; then
  targets+=(shell_test picbake_test reelpack_test format_test reelpack_roundtrip_test tonecast_test
            bankcut_test)
  targets+=(dialog_frame_test win32_dialog_test picbake_dialog_test reelpack_dialog_test tonecast_dialog_test
            bankcut_dialog_test)
  targets+=(dialog_language_test)  # the dialogs in English and in Japanese
  targets+=(dialog_snapshot_plan_test)  # the screenshot tool's command line
fi

groups=(build windows)
if [[ ${1:-} == --tests ]]; then
  groups+=(screenshots fonts)  # the dialog tests' display and Japanese font
fi
bash scripts/install_deps.sh "${groups[@]}"

cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_DIALOGS=ON -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-windows -j"$(nproc)" --target "${targets[@]}"
for program in picbake reelpack tonecast bankcut; do
  cp "build-windows/$program/$program.exe" "build-windows/$program.exe"
done
ls -l build-windows/*.exe
