#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-check/ and runs the whole test suite (dialog tests offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh build tests dialogs video
cmake -S . -B build-check -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON -DBUILD_BENCHMARKS=OFF -DBUILD_DIALOGS=ON \
  -DBUILD_TESTS=ON >/dev/null
cmake --build build-check -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
cd build-check
ctest --output-on-failure -j"$(nproc)"
