#!/usr/bin/env bash
# Builds the picbake, reelpack, shell and reelmake test binaries with clang 16
# and ThreadSanitizer into build-tsan/ (no dialogs, no benchmarks) and runs
# the tests that put work on several threads; the first data race or other
# thread report stops a binary and fails the job. FFmpeg's libraries, which
# reelmake reads clips with, are not instrumented: their own threads are
# seen only where they meet this code.
#
#   bash scripts/tsan.sh              the threaded tests (a few minutes)
#   bash scripts/tsan.sh all          every test of the binaries (far longer under ThreadSanitizer)
#   bash scripts/tsan.sh FILTER       the tests of the binaries that FILTER (a --gtest_filter) selects
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-tsan
binaries=(picbake/picbake_test reelpack/reelpack_test shell/shell_test reelmake/reelmake_test)
# The tests whose runs use several threads: picbake's conversion run, side-by-
# side loading and shared frame reading; reelpack's palette order search with
# its helper threads, the shared trial batches and the build run; the shell's
# files staged by several threads side by side; reelmake's whole runs, which
# call picbake's and reelpack's runs in-process with their threads (from its
# command line too), and its pictures decoded and scaled side by side. The
# long single-threaded comparisons with the plain implementations are left to
# the ASan suite.
declare -A threaded=(
  [picbake_test]='RunConversion.*:LoadFrameRange.*:SurveyFrameRange.*:*Thread*'
  [reelpack_test]='OrderPalette.*:EvaluateTrials.*:SearchThreads.*:BuildRun.*:*Thread*:*Helper*'
  [shell_test]='StagedFile.*'
  [reelmake_test]='RunMake.*:RunCommandLine.*:TakePictures.*:RunOrderedPipeline.*:*Thread*'
)
choice=${1:-threaded}

bash scripts/install_deps.sh build tests tsan video
echo "== building the picbake, reelpack, shell and reelmake tests with ThreadSanitizer into $build/"
# clang, not GCC: the GCC build's function clones (target_clones) are left out
# under clang, so the binaries start under ThreadSanitizer. clang 16, since the
# tests capture structured bindings in lambdas, which clang 14 refuses.
# Any compiler warning fails the build, as in the test build.
CC=clang-16 CXX=clang++-16 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_DIALOGS=OFF \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DBUILD_BENCHMARKS=OFF -DWARNINGS_AS_ERRORS=ON -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
nice -n 19 cmake --build "$build" --target picbake_test reelpack_test shell_test reelmake_test -j"$(nproc)"

# halt_on_error: a report ends the binary with a failing status at once. The
# runtime of clang 16 does not find a symbolizer by itself: it is named.
symbolizer=
for candidate in /usr/lib/llvm-16/bin/llvm-symbolizer /usr/bin/llvm-symbolizer-16 /usr/bin/llvm-symbolizer; do
  if [[ -x $candidate ]]; then
    symbolizer=$candidate
    break
  fi
done
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1${symbolizer:+ external_symbolizer_path=$symbolizer} ${TSAN_OPTIONS:-}"
mkdir -p "$build/logs"
failed=0
passed=0
for binary in "${binaries[@]}"; do
  name=$(basename "$binary")
  log="$build/logs/$name.log"
  case $choice in
    threaded) filter=${threaded[$name]} ;;
    all) filter='*' ;;
    *) filter=$choice ;;
  esac
  echo "== $name under ThreadSanitizer"
  start=$SECONDS
  set +e
  "$build/$binary" --gtest_filter="$filter" --gtest_brief=1 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  set -e
  ran=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$log" | tail -1)
  passed=$((passed + ${ran:-0}))
  if ((status == 0)); then
    echo "$name: ${ran:-0} tests, no thread report ($((SECONDS - start)) s)"
  else
    echo "$name: FAILED with status $status: a thread report or a failed test, see $log ($((SECONDS - start)) s)" >&2
    failed=$((failed + 1))
  fi
done
# Tests passed in binaries that ran through, and binaries that failed.
echo "tsan: $passed passed, $failed failed"
((failed == 0))
