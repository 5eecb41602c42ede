#!/usr/bin/env bash
# Cross-builds the Windows programs with MinGW-w64 and leaves picbake.exe,
# reelpack.exe, tonecast.exe, bankcut.exe, reelmake.exe and reelplay.exe,
# statically linked (they import system DLLs only), in the build folder
# itself; each opens its Win32 dialog or window when started without
# arguments. reelmake and reelplay link the static FFmpeg, libpng and zlib
# that scripts/windows_deps.sh builds once into a cache outside the clone.
# With --tests the test programs are built too, the dialog tests included
# (they run under Wine: scripts/test_windows.sh).
#   BUILD_DIR=build-windows JOBS=$(nproc) bash scripts/build_windows.sh [--tests]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-windows}
jobs=${JOBS:-$(nproc)}
programs=(picbake reelpack tonecast bankcut reelmake reelplay)
targets=("${programs[@]}")
if [[ ${1:-} == --tests ]]; then
  targets+=(shell_test picbake_test reelpack_test format_test reelpack_roundtrip_test tonecast_test
            bankcut_test reelmake_test reelplay_test media_test)
  targets+=(dialog_frame_test win32_dialog_test picbake_dialog_test reelpack_dialog_test tonecast_dialog_test
            bankcut_dialog_test)
  targets+=(dialog_language_test)  # the dialogs in English and in Japanese
  targets+=(dialog_keys_test)  # Enter and Escape in every program's dialog
  targets+=(dialog_snapshot_plan_test)  # the screenshot tool's command line
  targets+=(reelmake_dialog_test reelplay_dialog_test)  # reelmake's dialog, reelplay's player window
fi

groups=(build windows)
if [[ ${1:-} == --tests ]]; then
  groups+=(screenshots fonts)  # the dialog tests' display and Japanese font
fi
bash scripts/install_deps.sh "${groups[@]}"
deps=$(JOBS=$jobs bash scripts/windows_deps.sh)

# Another prefix (the libraries built anew): CMake would keep what it found
# in the old one, so the build folder's cache starts over (the objects stay).
if [[ -f $build/CMakeCache.txt ]] && ! grep -qxF "MOVIECHAIN_WINDOWS_DEPS:PATH=$deps" "$build/CMakeCache.txt"; then
  rm "$build/CMakeCache.txt"
fi
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DMOVIECHAIN_WINDOWS_DEPS:PATH="$deps" -DBUILD_DIALOGS=ON -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target "${targets[@]}"
for program in "${programs[@]}"; do
  cp "$build/$program/$program.exe" "$build/$program.exe"
done
# Each program runs from a bare folder: it may import the system's DLLs only.
for program in "${programs[@]}"; do
  imported=$(x86_64-w64-mingw32-objdump -p "$build/$program.exe" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z')
  for dll in $imported; do
    case $dll in
      kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | comdlg32.dll | shell32.dll | ole32.dll | oleaut32.dll | \
      advapi32.dll | bcrypt.dll | winmm.dll | uxtheme.dll | shlwapi.dll | msvcrt.dll | ws2_32.dll | imm32.dll | \
      api-ms-win-*.dll) ;;
      *) echo "build_windows: $program.exe imports $dll, which Windows does not have" >&2; exit 1 ;;
    esac
  done
  echo "$program.exe imports:" $imported
done
ls -l "$build"/*.exe
