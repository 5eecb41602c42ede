#!/usr/bin/env bash
# bench_sound_split, built in Release and run:  bench/sound_split/run.sh [REPETITIONS]
# Build folder and TMPDIR: bench/build_and_run.sh.
exec "$(dirname "$0")/../build_and_run.sh" bench_sound_split "$@"
