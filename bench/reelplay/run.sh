#!/usr/bin/env bash
# reelplay_bench, built in Release and run:  bench/reelplay/run.sh [FRAMES [REPEATS]]
# Build folder and TMPDIR: bench/build_and_run.sh.
exec "$(dirname "$0")/../build_and_run.sh" reelplay_bench "$@"
