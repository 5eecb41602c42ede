#!/usr/bin/env bash
# Builds picbake_bench (with picbake and picbake_plain) in Release and runs it:
#   bench/picbake/run.sh [FRAMES [BASELINE_FRAMES]] [--memory N,N,...] [--series DIR] [--rounds R]
# e.g. --memory 1000,8000 --series DIR measures whole processes on the series clip0000.bmp … in DIR
# (samplegen pictures DIR clip 8000 256 212 makes one).
# The build folder is build-bench/ at the top of the project unless BUILD_DIR names another;
# the frames and outputs go under TMPDIR (TMPDIR=/dev/shm leaves the disk out of the timings).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target picbake_bench -j2 >/dev/null
"$build/bench/picbake/picbake_bench" "$@"
