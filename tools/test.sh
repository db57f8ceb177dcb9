#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite. Extra
# arguments go to the CMake configure step (tools/build.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh" "$@"
ctest --test-dir "$root/build" --output-on-failure -j "$(nproc)"
