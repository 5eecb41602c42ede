#!/usr/bin/env bash
# Builds picbake_bench in Release and runs it:  bench/picbake/run.sh [FRAMES [BASELINE_FRAMES]]
# The build folder is build-bench/ at the top of the project unless BUILD_DIR names another;
# the frames and outputs go under TMPDIR (TMPDIR=/dev/shm leaves the disk out of the timings).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target picbake_bench -j2 >/dev/null
"$build/bench/picbake/picbake_bench" "$@"
