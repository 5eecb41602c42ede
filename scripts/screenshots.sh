#!/usr/bin/env bash
# Pictures of the dialogs for docs/: runs the screenshot tool
# (tools/dialog_snapshot, which links the programs' own dialogs) under a
# virtual X server (xvfb-run). For each program it saves the fresh main
# dialog; picbake and reelpack are also given a series to work on, and the
# tool saves their progress window at its first refresh and the dialog behind
# it, presses "キャンセル" and saves the message box; tonecast is given a
# wrong name and the tool saves its warning box.
#
#   bash scripts/screenshots.sh [BUILD_DIR]     (default: build/, made by scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-$root/build}
build=$(cd "$build" 2>/dev/null && pwd || echo "$build")
docs=$root/docs

bash scripts/install_deps.sh screenshots
tool=$build/tools/dialog_snapshot/dialog_snapshot
if [[ ! -x $build/picbake/picbake || ! -x $build/samplegen/samplegen ]]; then
  bash scripts/build.sh
  build=$root/build
  tool=$build/tools/dialog_snapshot/dialog_snapshot
fi
[[ -x $tool ]] || cmake --build "$build" --target dialog_snapshot
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (package xvfb)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$docs" "$work/pictures" "$work/screens" "$work/movie"

frames=90
echo "== sample: $frames frames of 184 x 138, and their S05 images"
"$build/samplegen/samplegen" pictures "$work/pictures" clip "$frames" 184 138 >/dev/null
"$build/picbake/picbake" --end $((frames - 1)) --output-dir "$work/screens" "$work/pictures/clip0000.bmp" >/dev/null

# snap PROGRAM FOLDER [ID=TEXT...]: pictures PROGRAM's dialog, run in FOLDER.
snap() {
  local program=$1 folder=$2
  shift 2
  echo "== $program"
  (cd "$folder" &&
    QT_QPA_PLATFORM=xcb timeout 300 xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$tool" "$program" "$docs" "$@")
}

rm -f "$docs"/{picbake,reelpack,tonecast,bankcut}*.png
snap picbake "$work/screens" "1000=$work/pictures/clip0000.bmp" "1005=$((frames - 1))"
snap reelpack "$work/movie" "1000=$work/screens/0000.S05" "1004=$((frames - 1))"
snap tonecast "$work/movie" "1000=$work/movie/track.mp3"
snap bankcut "$work/movie"

expected=(picbake picbake_progress picbake_running picbake_message
          reelpack reelpack_progress reelpack_running reelpack_message
          tonecast tonecast_message bankcut)
missing=0
for name in "${expected[@]}"; do
  if [[ -s $docs/$name.png ]]; then
    echo "docs/$name.png"
  else
    echo "missing: docs/$name.png" >&2
    missing=1
  fi
done
exit $missing
