#!/usr/bin/env bash
# Pictures of the Win32 dialogs for docs/: runs the Windows screenshot tool
# (tools/dialog_snapshot, dialog_snapshot.exe, which links the programs' own
# dialogs) under Wine on a virtual X server, in a Wine desktop window of its
# own (so Wine draws the window frames and captions itself). For each program
# it saves the fresh main dialog; picbake and reelpack are also given a
# series to work on, and the tool saves their progress window at its first
# refresh and the dialog behind it, presses "キャンセル" and saves the message
# box; tonecast is given a wrong name and the tool saves its warning box;
# reelmake (where it is built) is given a 2-second sample video and its run is
# let finish. player_snapshot (beside the tool) saves reelplay's player
# window on a movie of the sample series with its sound. The pictures land
# in docs/ as windows-*.png.
#
#   bash scripts/screenshots_windows.sh [BUILD_DIR]   (default: build-windows/, made by scripts/build_windows.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-$root/build-windows}
build=$(cd "$build" 2>/dev/null && pwd || echo "$build")
docs=$root/docs

if [[ ! -f $build/picbake/picbake.exe || $build == "$root/build-windows" ]]; then
  bash scripts/build_windows.sh
fi
cmake --build "$build" --target samplegen dialog_snapshot player_snapshot >/dev/null
# The virtual display, the Japanese font, Wine's own fonts (Marlett draws the caption buttons).
for p in xvfb xauth fonts-ipafont-gothic fonts-wine; do
  dpkg -s "$p" >/dev/null 2>&1 || { export DEBIAN_FRONTEND=noninteractive; apt-get update -qq;
    apt-get install -y -qq --no-install-recommends xvfb xauth fonts-ipafont-gothic fonts-wine >/dev/null; break; }
done

export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$build/wineprefix-pictures}
wineboot --init >/dev/null 2>&1 || true
# The dialogs look for MS UI Gothic first: IPA P Gothic (fonts-ipafont-gothic) stands in for it.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' /t REG_SZ /d IPAPGothic /f >/dev/null 2>&1
# Every program runs in one Wine desktop window, which draws frames and captions
# (as large as the display: the player window is taller than 600 pixels).
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1024x768 /f >/dev/null 2>&1
# The caption buttons are Marlett glyphs: the prefix's own Fonts folder is where this Wine finds it.
cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
wineserver -w

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$docs" "$work/pictures" "$work/screens" "$work/movie" "$work/shots"
win() { winepath -w "$1" 2>/dev/null; }

# on_windows PROGRAM ARGS...: PROGRAM.exe of the build under Wine, the folders
# and files among ARGS given as Windows names.
on_windows() {
  local program=$1 argument arguments=()
  shift
  for argument in "$@"; do
    [[ $argument == /* ]] && argument=$(win "$argument")
    arguments+=("$argument")
  done
  wine "$build/$program/$program.exe" "${arguments[@]}"
}

# The sample chain: the series, its S05 images (given to the dialogs) and the
# movie with its sound, in the field of the player window as out\sample\movie
# (where the main job leaves its movie).
source scripts/sample_chain.sh
shots=$(win "$work/shots")
frames=90
echo "== sample: $frames frames of $sample_width x $sample_height, their S05 images and their movie"
sample_chain --sample $((frames / 30)) "$frames" "$work/pictures" "$work/screens" "$work/out/sample/movie" \
  on_windows >/dev/null

# snap PROGRAM FOLDER [ID=TEXT...]: pictures PROGRAM's dialog, run in FOLDER.
snap() {
  local program=$1 folder=$2
  shift 2
  echo "== $program"
  # A Wine server left by the console runs (winepath included) has no display
  # to show windows on: the tool starts once it has gone.
  wineserver -w
  (cd "$folder" &&
    timeout 300 xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" \
      wine "$build/tools/dialog_snapshot/dialog_snapshot.exe" "$program" "$shots" "$@")
}

snap picbake "$work/screens" "1000=$(win "$work/pictures/clip0000.bmp")" "1005=$((frames - 1))"
snap reelpack "$work/movie" "1000=$(win "$work/screens/0000.S05")" "1004=$((frames - 1))"
snap tonecast "$work/movie" "1000=$(win "$work/movie/track.mp3")"
snap bankcut "$work/movie"
expected_reelmake=()
if [[ -f $build/reelmake/reelmake.exe ]]; then
  mkdir -p "$work/video"
  wine "$build/samplegen/samplegen.exe" video "$(win "$work/video/clip.mp4")" 2 320 180 >/dev/null
  snap reelmake "$work/video" --finish "1000=$(win "$work/video/clip.mp4")"
  expected_reelmake=(reelmake reelmake_progress reelmake_running reelmake_message)
fi

# The player window on the sample's movie.
echo "== reelplay"
wineserver -w
(cd "$work" && timeout 300 xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" \
  wine "$build/tools/dialog_snapshot/player_snapshot.exe" 'out\sample\movie' "$shots")

expected=(picbake picbake_progress picbake_running picbake_message
          reelpack reelpack_progress reelpack_running reelpack_message
          tonecast tonecast_message bankcut "${expected_reelmake[@]}" reelplay)
rm -f "$docs"/windows-*.png
missing=0
for name in "${expected[@]}"; do
  if [[ -s $work/shots/$name.png ]]; then
    cp "$work/shots/$name.png" "$docs/windows-$name.png"
    echo "docs/windows-$name.png"
  else
    echo "missing: docs/windows-$name.png" >&2
    missing=1
  fi
done
exit $missing
