#!/usr/bin/env bash
# Cross-builds the Windows programs and their tests (scripts/build_windows.sh)
# and runs the tests under Wine, one CTest entry per test program; then runs
# the sample chain with the Windows programs and with the Linux ones and
# compares every output byte (with the Linux programs of the build folder
# given, build-check/ by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build_windows.sh --tests
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$PWD/build-windows/wineprefix}
wineboot --init >/dev/null 2>&1 || true
(cd build-windows && ctest --output-on-failure)
bash scripts/compare_windows.sh "${1:-build-check}"
