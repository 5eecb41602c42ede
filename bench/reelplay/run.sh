#!/usr/bin/env bash
# Builds reelplay_bench in Release and runs it:  bench/reelplay/run.sh [FRAMES [REPEATS]]
# The build folder is build-play-rel/ at the top of the project unless BUILD_DIR names another;
# the movie and the PNG frames go under TMPDIR (TMPDIR=/dev/shm leaves the disk out of the timings).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build-play-rel}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target reelplay_bench -j2 >/dev/null
"$build/bench/reelplay/reelplay_bench" "$@"
