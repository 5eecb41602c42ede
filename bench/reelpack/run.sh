#!/usr/bin/env bash
# The reelpack benchmarks, built in Release, one run:
#   bench/reelpack/run.sh [FRAMES [BASELINE_FRAMES]]      the fast search and encoder against the plain ones
#   bench/reelpack/run.sh search [LEVEL5_FRAMES [LEVEL8_FRAMES [LEVEL8_FULL_FRAMES [TURNS]]]]
#                                                         the search's fixed-point stop and shared prefixes
# Build folder and TMPDIR: bench/build_and_run.sh.
program=reelpack_bench
if [[ "${1:-}" == search ]]; then
  program=reelpack_search_bench
  shift
fi
exec "$(dirname "$0")/../build_and_run.sh" "$program" "$@"
