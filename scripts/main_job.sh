#!/usr/bin/env bash
# The main job: builds the programs, makes the project's own sample (an
# animated picture series and a sound track) and runs the whole chain on it:
#   samplegen -> picbake -> reelpack, samplegen -> tonecast, then bankcut.
# Then reelplay plays the movie back: its report, the check against the S05
# series, a contact sheet and a video. Last, samplegen writes the same
# sample as a video file with sound and reelmake turns it into the pieces in
# one command (out/sample/reel/), shown as a contact sheet. Everything lands
# in out/sample/.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what the chain runs is built: no dialogs, tests or benchmarks.
bash scripts/install_deps.sh build video
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_DIALOGS=OFF -DBUILD_TESTS=OFF -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target samplegen picbake reelpack tonecast bankcut reelplay reelmake
root=$PWD
bin=$root/build
out=$root/out/sample
frames=120                       # 4 seconds at 30 pictures a second, two scenes
rm -rf "$out"
mkdir -p "$out/pictures" "$out/screens" "$out/movie"

echo "== sample pictures: $frames frames of 184 x 138"
"$bin/samplegen/samplegen" pictures "$out/pictures" clip "$frames" 184 138

echo "== picbake: BMP series -> S05 images and previews"
"$bin/picbake/picbake" --end $((frames - 1)) --output-dir "$out/screens" "$out/pictures/clip0000.bmp"

echo "== reelpack: S05 series -> mov.bin and IDX00.DAT"
"$bin/reelpack/reelpack" --end $((frames - 1)) --output-dir "$out/movie" "$out/screens/0000.S05"

echo "== sample sound: 4 seconds, 16-bit stereo, 15700 Hz"
"$bin/samplegen/samplegen" wave "$out/movie/track.wav" 4 2 16

echo "== tonecast: track.wav -> wav.bin"
"$bin/tonecast/tonecast" "$out/movie/track.wav"

echo "== bankcut: mov.bin and wav.bin -> pieces, index completed"
"$bin/bankcut/bankcut" "$out/movie/mov.bin"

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
