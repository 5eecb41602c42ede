#!/usr/bin/env bash
# The main job: builds the programs, makes the project's own sample (an
# animated picture series and a sound track) and runs the whole chain on it:
#   samplegen -> picbake -> reelpack, samplegen -> tonecast, then bankcut.
# Then reelplay plays the movie back: its report, the check against the S05
# series, a contact sheet and a video. Last, samplegen writes the same
# sample as a video file with sound and reelmake turns it into the pieces in
# one command (out/sample/reel/), shown as a contact sheet. Everything lands
# in out/sample/. The chain's steps and settings are scripts/sample_chain.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what the chain runs is built: no dialogs, tests or benchmarks.
bash scripts/install_deps.sh build video
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_DIALOGS=OFF -DBUILD_TESTS=OFF -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target samplegen picbake reelpack tonecast bankcut reelplay reelmake
source scripts/sample_chain.sh
root=$PWD
bin=$root/build
out=$root/out/sample
frames=120                       # 4 seconds at 30 pictures a second, two scenes
rm -rf "$out"
mkdir -p "$out/pictures" "$out/screens" "$out/movie"
sample_chain --sample $((frames / 30)) "$frames" "$out/pictures" "$out/screens" "$out/movie" linux_program "$bin"

echo "== result in $out/movie"
ls -l "$out/movie"
od -A d -t u1 -N 5 "$out/movie/IDX00.DAT" | head -1 | sed 's/^/IDX00.DAT header: /'

echo "== reelplay: the movie played back, checked against the S05 series; contact sheet and video"
"$bin/reelplay/reelplay" --check "$out/screens/0000.S05" --sheet "$out/sheet.png" --video "$out/movie.mp4" "$out/movie"
ls -l "$out/sheet.png" "$out/movie.mp4"

echo "== sample video: 4 seconds of 320 x 180 at 30 a second with stereo sound (MPEG-4, AAC)"
"$bin/samplegen/samplegen" video "$out/sample.mp4" 4 320 180

echo "== reelmake: the video -> pictures, screens, movie, sound and pieces in one command"
"$bin/reelmake/reelmake" --output-dir "$out/reel" "$out/sample.mp4"

echo "== reelplay: the contact sheet of reelmake's movie"
"$bin/reelplay/reelplay" --check "$out/reel/screens/0000.S05" --sheet "$out/reel/sheet.png" "$out/reel/movie" >/dev/null
ls -l "$out/reel/movie" "$out/reel/sheet.png"
