#!/usr/bin/env bash
# Configures and builds everything optimised into build/: the programs,
# their dialog programs, the tests and the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh build tests dialogs video benchmarks
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_DIALOGS=ON -DBUILD_TESTS=ON -DBUILD_BENCHMARKS=ON >/dev/null
cmake --build build -j"$(nproc)"
