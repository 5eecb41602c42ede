#!/usr/bin/env bash
# Pictures of the dialogs for docs/: runs the screenshot tool
# (tools/dialog_snapshot, which links the programs' own dialogs) under a
# virtual X server (xvfb-run). For each program it saves the fresh main
# dialog; picbake and reelpack are also given a series to work on, and the
# tool saves their progress window at its first refresh and the dialog behind
# it, presses "キャンセル" and saves the message box; tonecast is given a
# wrong name and the tool saves its warning box; reelmake (where it is built)
# is given a 2-second sample video and its run is let finish, so its message
# box shows the summary. The series, its S05 images and a small movie with
# sound come first from the sample chain's command lines
# (scripts/sample_chain.sh), and player_snapshot (beside the tool) saves
# reelplay's player window showing the movie (docs/reelplay.png).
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

# The sample chain: the series, its S05 images (given to the dialogs) and the
# movie with its sound, in the field of the player window as out/sample/movie
# (where the main job leaves its movie).
source scripts/sample_chain.sh
frames=90
sample=$work/out/sample/movie
echo "== sample: $frames frames of $sample_width x $sample_height, their S05 images and their movie"
sample_chain --sample $((frames / 30)) "$frames" "$work/pictures" "$work/screens" "$sample" linux_program "$build" >/dev/null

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

# The player window on the sample's movie.
echo "== reelplay"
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
