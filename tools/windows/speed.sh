#!/usr/bin/env bash
# Invert, ToGray and ThresholdOtsu at 1920x1080 through the table: the Linux
# build against the Windows build under Wine, on this machine, both on one
# OpenCV thread (bench/table_speed.c). A sanity figure: Wine is not Windows.
#
#   tools/windows/speed.sh [ROUNDS]   (after tools/test.sh and tools/windows/build.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/common.sh"
rounds=${1:-31}
linux_build=$root/build
windows_build=${KORVANE_WINDOWS_BUILD:-$root/build-windows}
[[ -f "$linux_build/src/libKorvane64.so" && -f "$windows_build/bin/Korvane64.dll" ]] || {
  echo "speed: needs build/ (tools/test.sh) and build-windows/ (tools/windows/build.sh)" >&2
  exit 1
}
cc -O2 -std=c99 -I"$root/include" "$root/bench/table_speed.c" -ldl -o "$linux_build/table_speed"
$KORVANE_MINGW-gcc-posix -O2 -std=c99 -I"$root/include" "$root/bench/table_speed.c" -o "$windows_build/table_speed.exe"
export OPENCV_FOR_THREADS_NUM=1
linux=$("$linux_build/table_speed" "$linux_build/src/libKorvane64.so" "$rounds")
windows=$("$windows_build/wine-run.sh" "$windows_build/table_speed.exe" "$windows_build/bin/Korvane64.dll" "$rounds" | tr -d '\r')
echo "operation      linux_us  wine_us  wine/linux"
paste <(echo "$linux") <(echo "$windows") | awk '{ printf "%-13s %9.1f %8.1f %10.2f\n", $1, $2, $4, $4 / $2 }'
