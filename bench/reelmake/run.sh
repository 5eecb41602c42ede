#!/usr/bin/env bash
# reelmake_bench, built in Release and run:  bench/reelmake/run.sh [SECONDS [WIDTH HEIGHT [pictures|search]]]
# ("pictures": the decoding and pictures stage only; under taskset -c 0-3 its threads are four;
# "search": the size search only). Build folder and TMPDIR: bench/build_and_run.sh.
exec "$(dirname "$0")/../build_and_run.sh" reelmake_bench "$@"
