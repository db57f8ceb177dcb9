#!/usr/bin/env bash
# Cross-builds Korvane64.dll and Korvane64Guarded.dll (with the C hosts and,
# unless --no-tests, the test suite) for Windows x64 with mingw-w64, against
# the dependencies of tools/windows/build-deps.sh, and prints the build folder.
#
#   tools/windows/build.sh [--no-tests] [-j JOBS] [CMAKE_ARGS...]
#
# The build folder is build-windows/ in the source tree (KORVANE_WINDOWS_BUILD
# moves it). Progress goes to stderr, the build folder to stdout.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/common.sh"

tests=ON
jobs=${KORVANE_JOBS:-6}
cmake_args=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --no-tests) tests=OFF; shift ;;
    -j) jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    *) cmake_args+=("$1"); shift ;;
  esac
done

prefix=$(bash "$here/build-deps.sh" -j "$jobs")
build=${KORVANE_WINDOWS_BUILD:-$root/build-windows}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
[[ -f "$build/CMakeCache.txt" ]] && generator=()
mkdir -p "$build"
echo "windows: configuring $build" >&2
cmake -S "$root" -B "$build" "${generator[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DKORVANE_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DKORVANE_BUILD_TESTS="$tests" -DKORVANE_BUILD_EXAMPLES=ON \
  -DKORVANE_WITH_ZXING=ON -DKORVANE_WITH_WECHAT_QRCODE=ON -DKORVANE_WITH_ZBAR=OFF \
  "${cmake_args[@]}" >"$build/configure.log" 2>&1 || {
  cat "$build/configure.log" >&2
  exit 1
}
grep '^-- Korvane64' "$build/configure.log" >&2 || true
echo "windows: building" >&2
cmake --build "$build" -j "$jobs" >&2
echo "$build"
