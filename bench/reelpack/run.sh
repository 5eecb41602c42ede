#!/usr/bin/env bash
# Builds the reelpack benchmarks in Release and runs one:
#   bench/reelpack/run.sh [FRAMES [BASELINE_FRAMES]]      the fast search and encoder against the plain ones
#   bench/reelpack/run.sh search [LEVEL5_FRAMES [LEVEL8_FRAMES [LEVEL8_FULL_FRAMES [TURNS]]]]
#                                                         the search's fixed-point stop and shared prefixes
# The build folder is build-bench/ at the top of the project unless BUILD_DIR names another.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
program=reelpack_bench
if [[ "${1:-}" == search ]]; then
  program=reelpack_search_bench
  shift
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target "$program" -j2 >/dev/null
"$build/bench/reelpack/$program" "$@"
