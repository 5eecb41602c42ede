#!/usr/bin/env bash
# picbake_bench (with picbake and picbake_plain), built in Release and run:
#   bench/picbake/run.sh [FRAMES [BASELINE_FRAMES]] [--memory N,N,...] [--series DIR] [--rounds R]
# e.g. --memory 1000,8000 --series DIR measures whole processes on the series clip0000.bmp … in DIR
# (samplegen pictures DIR clip 8000 256 212 makes one). Build folder and TMPDIR: bench/build_and_run.sh.
exec "$(dirname "$0")/../build_and_run.sh" picbake_bench "$@"
