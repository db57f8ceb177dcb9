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
# zxing-cpp 2.3: the QR readers' own build (tools/zxing2.sh), cross-built.
zxing=$(bash "$root/tools/zxing2.sh" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake")
build=${KORVANE_WINDOWS_BUILD:-$root/build-windows}
# A build configured against other dependency prefixes (a new recipe or new
# sources) starts afresh: its cache holds their paths.
if [[ -f "$build/CMakeCache.txt" ]] &&
  ! grep -qxF "KORVANE_WINDOWS_PREFIX:UNINITIALIZED=$prefix;$zxing" "$build/CMakeCache.txt"; then
  echo "windows: the dependencies changed, configuring $build afresh" >&2
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
[[ -f "$build/CMakeCache.txt" ]] && generator=()
mkdir -p "$build"

# The tests run under Wine: ctest (and the test discovery at build time) runs
# every test program through wine-run.sh, which finds the DLLs in the build,
# the dependency prefix and the compiler's runtime folders.
if [[ $tests == ON ]]; then
  korvane_wine_setup
  runtime=$(dirname "$($KORVANE_MINGW-g++-posix -print-file-name=libstdc++-6.dll)")
  pthread=$(dirname "$(realpath "$($KORVANE_MINGW-gcc-posix -print-file-name=libwinpthread-1.dll)")")
  cat >"$build/wine-run.sh" <<WRAPPER
#!/usr/bin/env bash
# Runs a Windows program of this build under Wine (made by tools/windows/build.sh).
export WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all WINEDLLOVERRIDES='$WINEDLLOVERRIDES'
export WINEPATH='$build/bin;$prefix/bin;$runtime;$pthread'
export KORVANE_WINE_RETRY_LOG='$build/wine-retries.log'
WRAPPER
  cat "$here/wine-run-body.sh" >>"$build/wine-run.sh"
  chmod +x "$build/wine-run.sh"
  cmake_args=(-DCMAKE_CROSSCOMPILING_EMULATOR="$build/wine-run.sh"
    -DKORVANE_FPC_WIN64_UNITS="$(korvane_fpc_units)" "${cmake_args[@]}")
fi
echo "windows: configuring $build" >&2
cmake -S "$root" -B "$build" "${generator[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DKORVANE_WINDOWS_PREFIX="$prefix;$zxing" -DCMAKE_BUILD_TYPE=Release \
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
