#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite. Extra
# arguments go to the CMake configure step, KORVANE_BUILD_DIR names the build
# folder (tools/build.sh). Against zxing-cpp 2.3 instead of Debian 12's 1.4:
#   bash tools/test.sh -DCMAKE_PREFIX_PATH=$(bash tools/zxing2.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh" "$@"
ctest --test-dir "$root/${KORVANE_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
