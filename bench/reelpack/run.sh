#!/usr/bin/env bash
# Builds reelpack_bench in Release and runs it:  bench/reelpack/run.sh [FRAMES [BASELINE_FRAMES]]
# The build folder is build-bench/ at the top of the project unless BUILD_DIR names another.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target reelpack_bench -j2 >/dev/null
"$build/bench/reelpack/reelpack_bench" "$@"
