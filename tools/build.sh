#!/usr/bin/env bash
# Configures and builds the project into build/ (Release), or into the folder
# that KORVANE_BUILD_DIR names (relative to the source root). Extra arguments
# go to the CMake configure step. Of the configure output it shows the summary
# (build type, parts, QR readers); warnings and errors go to standard error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
build="$root/${KORVANE_BUILD_DIR:-build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "$@" | { grep "^-- Korvane64" || true; }
cmake --build "$build" -j "$(nproc)"
