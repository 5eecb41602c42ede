#!/usr/bin/env bash
# Builds one benchmark in Release and runs it with the arguments given:
#   bench/build_and_run.sh TARGET [ARGUMENTS...]
# Each bench/*/run.sh calls it with its own target. The build folder is
# build-bench/ at the top of the project unless BUILD_DIR names another;
# what a benchmark writes goes under TMPDIR (TMPDIR=/dev/shm leaves the disk
# out of the timings).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
target="$1"
shift
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON -DBUILD_TESTS=OFF -DBUILD_DIALOGS=OFF >/dev/null
cmake --build "$build" --target "$target" -j"$(nproc)" >/dev/null
program="$(find "$build/bench" -type f -name "$target" -perm -u+x | head -n 1)"
if [[ -z "$program" ]]; then
  echo "build_and_run.sh: $target was not built (is it a benchmark of bench/?)" >&2
  exit 1
fi
exec "$program" "$@"
