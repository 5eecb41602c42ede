#!/usr/bin/env bash
# Builds bench_sound_split in Release and runs it:  bench/sound_split/run.sh [REPETITIONS]
# The build folder is build-bench/ at the top of the project unless BUILD_DIR names another.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_sound_split -j2 >/dev/null
"$build/bench/sound_split/bench_sound_split" "$@"
