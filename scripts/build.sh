#!/usr/bin/env bash
# Configures and builds the optimised programs into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_DIALOGS=ON >/dev/null
cmake --build build -j"$(nproc)"
