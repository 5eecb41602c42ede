#!/usr/bin/env bash
# Runs the same work with the Linux programs and with the Windows ones under
# Wine and compares every file they write: the sample chain (picbake,
# reelpack, tonecast, bankcut) on the same pictures and sound; reelmake on a
# short video with a Japanese name in a Japanese folder (screens/ and
# movie/); reelplay on that movie (its PNG frames, its contact sheet and its
# report).
#   BUILD_DIR=build-windows bash scripts/compare_windows.sh LINUX_BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
linux=$(realpath "${1:-build-check}")
windows=$(realpath "${BUILD_DIR:-build-windows}")
work=$windows/compare
rm -rf "$work"
mkdir -p "$work/pictures"
frames=24
source scripts/sample_chain.sh
on_linux() { linux_program "$linux" "$@"; }
on_windows() { local program=$1; shift; wine "$windows/$program.exe" "$@"; }
sample_pictures "$work/pictures" $frames on_linux >/dev/null
sample_sound "$work/track.wav" 2 on_linux >/dev/null
export WINEDEBUG=-all

chain() {  # side, then how to start a program on that side
  local side=$1
  shift
  mkdir -p "$work/$side/movie"
  cp "$work/track.wav" "$work/$side/movie/track.wav"
  (
    cd "$work"
    sample_chain $frames pictures "$side/screens" "$side/movie" "$@" >/dev/null
  )
}

same() {  # what, Linux's folder, Windows' folder
  if diff -r "$2" "$3"; then
    echo "compare: $1: the Windows programs wrote the same $(find "$2" -type f | wc -l) files, byte for byte"
  else
    echo "compare: $1: the Windows programs wrote other bytes" >&2
    exit 1
  fi
}

chain linux on_linux
chain windows on_windows
same "the sample chain" "$work/linux" "$work/windows"

# reelmake and reelplay, on a video whose folder and name are Japanese (and
# hold a space), given with Windows' backslashes to the Windows programs.
folder="テスト 動画"
clip="クリップ.mp4"
mkdir -p "$work/video/$folder"
"$linux/samplegen/samplegen" video "$work/video/$folder/$clip" 2 320 180 >/dev/null
make_and_play() {  # side, then how to start a program on that side; run in $work/video
  local side=$1 separator=/
  shift
  [[ $side == windows ]] && separator='\'
  (
    cd "$work/video"
    "$@" reelmake --output-dir "$side${separator}made" "$folder$separator$clip" >"$side-reelmake.txt"
    mkdir -p "$side/played"
    cd "$side"  # the report names the movie's files as given: the same on both sides
    "$@" reelplay --frames "played${separator}frames" --sheet "played${separator}sheet.png" \
      "made${separator}movie" >"played/report.txt"
  )
}
make_and_play linux on_linux
make_and_play windows on_windows
# The same report, but for the separators Windows puts between folders (and
# a line end in CR LF where a program writes text mode).
sed -i -e 's/\r$//' -e 's|\\|/|g' "$work/video/windows/played/report.txt"
same "reelmake's screens" "$work/video/linux/made/screens" "$work/video/windows/made/screens"
same "reelmake's movie" "$work/video/linux/made/movie" "$work/video/windows/made/movie"
same "reelplay's frames, sheet and report" "$work/video/linux/played" "$work/video/windows/played"
