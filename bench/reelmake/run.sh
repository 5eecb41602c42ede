#!/usr/bin/env bash
# Builds reelmake_bench in Release and runs it:  bench/reelmake/run.sh [SECONDS [WIDTH HEIGHT [pictures]]]
# ("pictures": the decoding and pictures stage only; under taskset -c 0-3 its threads are four)
# The build folder is build-make-rel/ at the top of the project unless BUILD_DIR names another;
# the clip and the results go under TMPDIR (TMPDIR=/dev/shm leaves the disk out of the timings).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build-make-rel}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON -DBUILD_TESTS=OFF -DBUILD_DIALOGS=OFF >/dev/null
cmake --build "$build" --target reelmake_bench -j2 >/dev/null
"$build/bench/reelmake/reelmake_bench" "$@"
