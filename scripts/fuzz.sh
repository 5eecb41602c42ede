#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer, the whole tree instrumented) into build-fuzz/,
# writes their seed corpora and runs each target for SECONDS on its corpus.
#
#   bash scripts/fuzz.sh [--parallel] [SECONDS]     (default 60 seconds)
#   FUZZ_TARGETS="movie_folder clip_reader" bash scripts/fuzz.sh --parallel 3600
#
# One after another by default; --parallel starts all targets at once.
# FUZZ_TARGETS names the targets to run (all of them when unset). Every
# run is niced. Corpora grow in build-fuzz/corpus/<target>/, logs go to
# build-fuzz/logs/<target>-<SECONDS>s.log, crashing inputs to
# fuzz/findings/<target>/. Prints executions, seconds and the result of each
# target, and exits non-zero when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."

parallel=0
if [[ ${1:-} == --parallel ]]; then
  parallel=1
  shift
fi
seconds=${1:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "usage: bash scripts/fuzz.sh [--parallel] [SECONDS]" >&2
  exit 2
fi

targets=(bmp_frame frame_range wave s05_movie stream_decoder bankcut movie_folder clip_reader clip_time)
if [[ -n ${FUZZ_TARGETS:-} ]]; then
  read -r -a chosen <<<"$FUZZ_TARGETS"
  for t in "${chosen[@]}"; do
    if [[ " ${targets[*]} " != *" $t "* ]]; then
      echo "fuzz.sh: no target $t in FUZZ_TARGETS (targets: ${targets[*]})" >&2
      exit 2
    fi
  done
  targets=("${chosen[@]}")
fi
unit_timeout=${FUZZ_UNIT_TIMEOUT:-60}      # seconds one input may take before it counts as a hang
slow_unit_report=${FUZZ_SLOW_UNIT:-30}     # seconds after which an input is noted as slow
# Tighter bounds where every input is small and quick: the clip reader's
# files of a few kilobytes take milliseconds, so seconds are a fault.
declare -A target_unit_timeout=([clip_reader]=10)
declare -A target_slow_unit=([clip_reader]=5)
build=build-fuzz
findings=fuzz/findings

bash scripts/install_deps.sh build fuzz video
echo "== building the fuzz targets into $build/"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_FUZZERS=ON \
  -DBUILD_DIALOGS=OFF -DBUILD_BENCHMARKS=OFF -DBUILD_TESTS=OFF >/dev/null
nice -n 19 cmake --build "$build" --target fuzzers -j"$(nproc)"

rm -rf "$build/seeds"
"$build/fuzz/make_fuzz_seeds" "$build/seeds"
mkdir -p "$build/logs"
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$findings/$t"
done

# Kept inputs of a target, as a sorted list (to tell new ones).
artifacts() { find "$findings/$1" -maxdepth 1 -type f ! -name 'README*' -printf '%f\n' | sort; }

# run_target TARGET: one fuzzing run; its log, timing (wall, user, system
# seconds) and exit status land beside each other in the log folder.
run_target() {
  local t=$1 log="$build/logs/$1-${seconds}s"
  local timeout=${FUZZ_UNIT_TIMEOUT:-${target_unit_timeout[$t]:-$unit_timeout}}
  local slow=${FUZZ_SLOW_UNIT:-${target_slow_unit[$t]:-$slow_unit_report}}
  artifacts "$t" >"$log.before"
  set +e
  /usr/bin/time -f '%e %U %S' -o "$log.time" nice -n 19 "$build/fuzz/fuzz_$t" \
    -max_total_time="$seconds" -timeout="$timeout" -report_slow_units="$slow" \
    -print_final_stats=1 -artifact_prefix="$findings/$t/" \
    "$build/corpus/$t" "$build/seeds/$t" >"$log.log" 2>&1
  echo $? >"$log.rc"
  set -e
}

if ((parallel)); then
  echo "== fuzzing ${#targets[@]} targets at once for ${seconds} s each"
  for t in "${targets[@]}"; do run_target "$t" & done
  wait
else
  echo "== fuzzing ${#targets[@]} targets one after another for ${seconds} s each"
  for t in "${targets[@]}"; do run_target "$t"; done
fi

failed=0
summary="$build/logs/summary-${seconds}s.txt"
{
  printf '%-15s %12s %8s %8s %6s %7s %-16s %s\n' target executions wall_s cpu_s cov features corpus result
  for t in "${targets[@]}"; do
    log="$build/logs/$t-${seconds}s"
    rc=$(cat "$log.rc")
    read -r wall user system <"$log.time" || true
    cpu=$(awk -v u="${user:-0}" -v s="${system:-0}" 'BEGIN { printf "%.1f", u + s }')
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log.log" | tail -1)
    last=$(grep -E '^#[0-9]+.*cov: ' "$log.log" | tail -1 || true)
    cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
    features=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    corpus=$(sed -n 's/.* corp: \([^ ]*\).*/\1/p' <<<"$last")
    new=$(comm -13 "$log.before" <(artifacts "$t") | grep -v '^slow-unit-' || true)
    slow=$(comm -13 "$log.before" <(artifacts "$t") | grep -c '^slow-unit-' || true)
    if [[ $rc == 0 && -z $new ]]; then
      result=clean
    else
      result="FINDING (exit $rc): $(tr '\n' ' ' <<<"${new:-no input kept}")see $log.log"
      failed=1
    fi
    ((slow > 0)) && result+=" ($slow slow inputs kept)"
    printf '%-15s %12s %8s %8s %6s %7s %-16s %s\n' "$t" "${execs:-?}" "${wall:-?}" "$cpu" "${cov:-?}" \
      "${features:-?}" "${corpus:-?}" "$result"
  done
} >"$summary"
cat "$summary"
exit $failed
