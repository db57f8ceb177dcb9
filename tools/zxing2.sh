#!/usr/bin/env bash
# Builds zxing-cpp 2.3 (Debian 13's source package, its patches applied) once
# into a cached prefix and prints that prefix, and only that, on standard
# output:
#   bash tools/test.sh -DCMAKE_PREFIX_PATH=$(bash tools/zxing2.sh)
# runs the whole suite against it. Extra arguments go to zxing-cpp's configure
# step (a toolchain file, for instance); each set of arguments has a prefix of
# its own. The cache is ${KORVANE_CACHE:-$HOME/.cache/korvane64}; a cached
# prefix is printed at once. The build is static, position independent and
# readers only, with its symbols hidden, so that the library links it in whole
# and a host process may load another zxing-cpp beside it; its experimental
# API (tryDenoise) is on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Built once into a prefix: a compiler cache (CI's) would only keep copies.
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER

package=zxing-cpp
version=2.3.0-4
cache=${KORVANE_CACHE:-$HOME/.cache/korvane64}
# Raising `recipe` rebuilds every cached prefix (change it with the options below).
recipe=1
options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON
  -DCMAKE_CXX_VISIBILITY_PRESET=hidden
  -DCMAKE_VISIBILITY_INLINES_HIDDEN=ON
  -DZXING_READERS=ON
  -DZXING_WRITERS=OFF
  -DZXING_EXAMPLES=OFF
  -DZXING_C_API=OFF
  -DZXING_EXPERIMENTAL_API=ON
  -DZXING_BLACKBOX_TESTS=OFF
  -DZXING_UNIT_TESTS=OFF
  -DZXING_PYTHON_MODULE=OFF
  "$@"
)
key=$(printf '%s\n' "$recipe" "${options[@]}" | sha256sum | cut -c1-12)
work="$cache/$package-$version-$key"
prefix="$work/prefix"

if [[ ! -f "$prefix/.built" ]]; then
  mkdir -p "$work"
  # One build at a time per prefix; a second caller waits and then finds it built.
  exec 9>"$work/.lock"
  flock 9
  if [[ ! -f "$prefix/.built" ]]; then
    {
      echo "zxing2: building $package $version into $prefix"
      rm -rf "$work/build" "$prefix"
      source=$(bash "$root/tools/debian-source.sh" --line trixie "$package=$version")
      jobs=$(($(nproc) < 6 ? $(nproc) : 6))
      # Each step's output goes to its log, shown where the step fails.
      for step in configure build install; do
        case $step in
          configure) command=(cmake -S "$source" -B "$work/build" -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}") ;;
          build) command=(cmake --build "$work/build" -j "$jobs") ;;
          install) command=(cmake --install "$work/build") ;;
        esac
        "${command[@]}" >"$work/$step.log" 2>&1 || {
          tail -n 40 "$work/$step.log"
          echo "zxing2: the $step step failed; its log: $work/$step.log"
          exit 1
        }
      done
      touch "$prefix/.built"
      rm -rf "$work/build"
      echo "zxing2: done"
    } 1>&2
  fi
  exec 9>&-
fi
echo "$prefix"
