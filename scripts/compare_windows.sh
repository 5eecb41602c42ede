#!/usr/bin/env bash
# Runs the sample chain (picbake, reelpack, tonecast, bankcut) once with the
# Linux programs and once with the Windows ones under Wine, on the same
# pictures and sound, and compares every file they write.
#   bash scripts/compare_windows.sh LINUX_BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
linux=$(realpath "${1:-build-check}")
windows=$(realpath build-windows)
work=$(realpath build-windows)/compare
rm -rf "$work"
mkdir -p "$work/pictures"
frames=24
"$linux/samplegen/samplegen" pictures "$work/pictures" clip $frames 184 138 >/dev/null
"$linux/samplegen/samplegen" wave "$work/track.wav" 2 2 16 >/dev/null
export WINEDEBUG=-all

chain() {  # side, then how to start a program on that side
  local side=$1
  shift
  mkdir -p "$work/$side/screens" "$work/$side/movie"
  cp "$work/track.wav" "$work/$side/movie/track.wav"
  (
    cd "$work"
    "$@" picbake --end $((frames - 1)) --output-dir "$side/screens" pictures/clip0000.bmp >/dev/null
    "$@" reelpack --end $((frames - 1)) --output-dir "$side/movie" "$side/screens/0000.S05" >/dev/null
    "$@" tonecast "$side/movie/track.wav" >/dev/null
    "$@" bankcut "$side/movie/mov.bin" >/dev/null
  )
}
on_linux() { local program=$1; shift; "$linux/$program/$program" "$@"; }
on_windows() { local program=$1; shift; wine "$windows/$program.exe" "$@"; }

chain linux on_linux
chain windows on_windows
if diff -r "$work/linux" "$work/windows"; then
  echo "compare: the Windows programs wrote the same $(find "$work/linux" -type f | wc -l) files, byte for byte"
else
  echo "compare: the Windows programs wrote other bytes" >&2
  exit 1
fi
