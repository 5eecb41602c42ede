#!/usr/bin/env bash
# Pictures of the dialogs for docs/: runs the screenshot tool
# (tools/dialog_snapshot, which links the programs' own dialogs) under a
# virtual X server (xvfb-run). For each program it saves the fresh main
# dialog; picbake and reelpack are also given a series to work on, and the
# tool saves their progress window at its first refresh and the dialog behind
# it, presses "キャンセル" and saves the message box; tonecast is given a
# wrong name and the tool saves its warning box; reelmake (where it is built)
# is given a 2-second sample video and its run is let finish, so its message
# box shows the summary. Then a small movie is made from the same series with
# the command lines, and player_snapshot (beside the tool) saves reelplay's
# player window showing it (docs/reelplay.png).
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
player=$build/tools/dialog_snapshot/player_snapshot
if [[ ! -x $build/picbake/picbake || ! -x $build/samplegen/samplegen ]]; then
  bash scripts/build.sh
  build=$root/build
  tool=$build/tools/dialog_snapshot/dialog_snapshot
  player=$build/tools/dialog_snapshot/player_snapshot
fi
[[ -x $tool ]] || cmake --build "$build" --target dialog_snapshot
[[ -x $player ]] || cmake --build "$build" --target player_snapshot
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (package xvfb)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$docs" "$work/pictures" "$work/screens" "$work/movie"

frames=90
echo "== sample: $frames frames of 184 x 138, and their S05 images"
"$build/samplegen/samplegen" pictures "$work/pictures" clip "$frames" 184 138 >/dev/null
"$build/picbake/picbake" --end $((frames - 1)) --output-dir "$work/screens" "$work/pictures/clip0000.bmp" >/dev/null

# on_display FOLDER COMMAND...: runs COMMAND in FOLDER on a virtual X server.
on_display() {
  local folder=$1
  shift
  (cd "$folder" && QT_QPA_PLATFORM=xcb timeout 300 xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$@")
}

# snap PROGRAM FOLDER [ID=TEXT...]: pictures PROGRAM's dialog, run in FOLDER.
snap() {
  local program=$1 folder=$2
  shift 2
  echo "== $program"
  on_display "$folder" "$tool" "$program" "$docs" "$@"
}

rm -f "$docs"/{picbake,reelpack,tonecast,bankcut,reelmake,reelplay}*.png
snap picbake "$work/screens" "1000=$work/pictures/clip0000.bmp" "1005=$((frames - 1))"
snap reelpack "$work/movie" "1000=$work/screens/0000.S05" "1004=$((frames - 1))"
snap tonecast "$work/movie" "1000=$work/movie/track.mp3"
snap bankcut "$work/movie"
expected_reelmake=()
if [[ -x $build/reelmake/reelmake ]]; then
  mkdir -p "$work/video"
  "$build/samplegen/samplegen" video "$work/video/clip.mp4" 2 320 180 >/dev/null
  snap reelmake "$work/video" --finish "1000=$work/video/clip.mp4"
  expected_reelmake=(reelmake reelmake_progress reelmake_running reelmake_message)
fi

# The player window on a movie of the series with its sound, shown in the
# field as out/sample/movie (where the main job leaves its movie).
echo "== reelplay"
sample=$work/out/sample/movie
mkdir -p "$sample"
"$build/reelpack/reelpack" --end $((frames - 1)) --output-dir "$sample" "$work/screens/0000.S05" >/dev/null
"$build/samplegen/samplegen" wave "$sample/sound.wav" $((frames / 30))
"$build/tonecast/tonecast" "$sample/sound.wav" >/dev/null
on_display "$work" "$player" out/sample/movie "$docs"

expected=(picbake picbake_progress picbake_running picbake_message
          reelpack reelpack_progress reelpack_running reelpack_message
          tonecast tonecast_message bankcut "${expected_reelmake[@]}" reelplay)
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
