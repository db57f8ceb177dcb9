#!/usr/bin/env bash
# Cross-builds the Windows x64 dependencies of the library from Debian's source
# packages and prints the prefix they are installed in (zxing-cpp 2.3 is
# tools/zxing2.sh's build, cross-built by tools/windows/build.sh):
#
#   zlib, libpng, libjpeg-turbo   static, inside OpenCV's imgcodecs
#   protobuf                      static, inside OpenCV's dnn (WeChat reader)
#   OpenCV 4.6 + contrib          DLLs: core imgproc imgcodecs videoio highgui
#                                 objdetect (+ calib3d features2d flann) and
#                                 dnn + wechat_qrcode; FFmpeg and Media
#                                 Foundation off, DirectShow on; with the
#                                 fixes in tools/windows/patches
#   GoogleTest                    static, from Debian's googletest package
#                                 (/usr/src/googletest), for the test suite
#   libqrencode + qrencode.exe    static, for the QR tests' fixtures (Debian
#                                 13's source: 12's is not on the mirror)
#   Free Pascal's win64 units     the RTL, StrUtils and SyncObjs from Debian's
#                                 fpc-source, for the Pascal host; in a folder
#                                 of their own (korvane_fpc_units in common.sh)
#
#   tools/windows/build-deps.sh [-j JOBS] [--no-wechat]
#
# The prefix lives under ${KORVANE_CACHE:-$HOME/.cache/korvane64}/windows and
# is named after the source versions, the compiler and this recipe, so it is
# built once and reused until one of them changes. Each dependency has its own
# stamp: an interrupted build resumes with the one that did not finish. Stdout
# carries only the prefix; progress goes to stderr, build logs to
# <prefix>.build/<name>.log.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/common.sh"
# Built once into a prefix: a compiler cache (CI's) would only keep copies.
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER

jobs=${KORVANE_JOBS:-6}
wechat=1
while [[ $# -gt 0 ]]; do
  case "$1" in
    -j) jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    --no-wechat) wechat=0; shift ;;
    *) echo "usage: $0 [-j JOBS] [--no-wechat]" >&2; exit 2 ;;
  esac
done

korvane_windows_packages
korvane_install_packages googletest fp-compiler fpc-source
if [[ $wechat -eq 1 ]]; then
  # dnn's message code is generated with the host's protoc, which must match
  # the cross-built runtime (both Debian 12's protobuf 3.21).
  korvane_install_packages protobuf-compiler
fi

# Bump when a build step below changes what gets installed.
recipe=4

source_of() { bash "$root/tools/debian-source.sh" "$@"; }
src_zlib=$(source_of zlib)
src_png=$(source_of libpng1.6)
src_jpeg=$(source_of libjpeg-turbo)
src_opencv=$(source_of opencv)
src_qrencode=$(source_of --line trixie qrencode)
names=(zlib png jpeg opencv qrencode)
if [[ $wechat -eq 1 ]]; then
  src_protobuf=$(source_of protobuf)
  names=(zlib png jpeg protobuf opencv qrencode)
fi

src_googletest=/usr/src/googletest
names+=(googletest)

compiler=$($KORVANE_MINGW-g++-posix -dumpfullversion)
patches=$here/patches
key="recipe $recipe; gcc $compiler; wechat $wechat"
key+="; patches $(cat "$patches"/*.patch | sha1sum | cut -c1-12)"
key+="; googletest $(dpkg-query -W -f='${Version}' googletest)"
for name in "${names[@]}"; do
  var=src_$name
  key+="; $(basename "${!var}")"
done
hash=$(printf '%s' "$key" | sha1sum | cut -c1-12)
prefix=$KORVANE_CACHE/windows/deps-$hash
work=$prefix.build
mkdir -p "$prefix/.stamps" "$work"
printf '%s\n' "$key" >"$prefix/.stamps/key"

toolchain=$root/cmake/toolchains/mingw-w64-x86_64.cmake
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake_common=(
  "${generator[@]}"
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DKORVANE_WINDOWS_PREFIX="$prefix"
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix"
)

# step NAME COMMAND...: runs the command once per prefix, logging to NAME.log.
step() {
  local name=$1
  shift
  [[ -f "$prefix/.stamps/$name" ]] && return 0
  echo "windows deps: building $name" >&2
  local start=$SECONDS
  if ! "$@" >"$work/$name.log" 2>&1; then
    tail -n 40 "$work/$name.log" >&2
    echo "windows deps: $name failed, log: $work/$name.log" >&2
    exit 1
  fi
  echo "windows deps: $name built in $((SECONDS - start)) s" >&2
  touch "$prefix/.stamps/$name"
  rm -rf "${work:?}/$name"
}

build_zlib() {
  # Only the static library: the DLL target wants a resource file that
  # Debian's source does not carry.
  cmake -S "$src_zlib" -B "$work/zlib" "${cmake_common[@]}"
  cmake --build "$work/zlib" --target zlibstatic -j "$jobs"
  install -D -m 644 "$work/zlib/libzlibstatic.a" "$prefix/lib/libz.a"
  install -D -m 644 "$src_zlib/zlib.h" "$prefix/include/zlib.h"
  install -D -m 644 "$work/zlib/zconf.h" "$prefix/include/zconf.h"
}

build_png() {
  cmake -S "$src_png" -B "$work/png" "${cmake_common[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  cmake --build "$work/png" -j "$jobs"
  cmake --install "$work/png"
}

build_jpeg() {
  cmake -S "$src_jpeg" -B "$work/jpeg" "${cmake_common[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
  cmake --build "$work/jpeg" -j "$jobs"
  cmake --install "$work/jpeg"
}

build_protobuf() {
  cmake -S "$src_protobuf/cmake" -B "$work/protobuf" "${cmake_common[@]}" \
    -Dprotobuf_BUILD_TESTS=OFF -Dprotobuf_BUILD_PROTOC_BINARIES=OFF \
    -Dprotobuf_BUILD_SHARED_LIBS=OFF -Dprotobuf_WITH_ZLIB=OFF -Dprotobuf_BUILD_EXAMPLES=OFF
  cmake --build "$work/protobuf" -j "$jobs"
  cmake --install "$work/protobuf"
}

build_opencv() {
  # A hard-linked copy of the shared source to patch: patch writes each file
  # it changes anew, so the cached source stays as Debian ships it.
  local source=$work/opencv-source
  rm -rf "$source"
  cp -al "$src_opencv" "$source"
  local fix
  for fix in "$patches"/opencv-*.patch; do
    patch -d "$source" -p1 --quiet --forward <"$fix"
  done
  local modules=core,imgproc,imgcodecs,videoio,highgui,objdetect,calib3d,features2d,flann
  local extra=()
  if [[ $wechat -eq 1 ]]; then
    modules+=,dnn,wechat_qrcode
    extra=(
      -DOPENCV_EXTRA_MODULES_PATH="$source/contrib/modules"
      -DWITH_PROTOBUF=ON -DBUILD_PROTOBUF=OFF -DPROTOBUF_UPDATE_FILES=ON
      -DProtobuf_PROTOC_EXECUTABLE="$(command -v protoc)"
      -DProtobuf_INCLUDE_DIR="$prefix/include" -DProtobuf_LIBRARY="$prefix/lib/libprotobuf.a"
      -DOPENCV_DNN_OPENCL=OFF -DWITH_VULKAN=OFF -DWITH_INF_ENGINE=OFF -DWITH_NGRAPH=OFF
    )
  else
    extra=(-DWITH_PROTOBUF=OFF)
  fi
  cmake -S "$source" -B "$work/opencv" "${cmake_common[@]}" \
    -DBUILD_LIST="$modules" -DBUILD_SHARED_LIBS=ON \
    -DBUILD_TESTS=OFF -DBUILD_PERF_TESTS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_opencv_apps=OFF \
    -DBUILD_DOCS=OFF -DBUILD_JAVA=OFF -DBUILD_opencv_python3=OFF -DBUILD_opencv_python2=OFF \
    -DWITH_FFMPEG=OFF -DWITH_GSTREAMER=OFF -DWITH_IPP=OFF -DWITH_ITT=OFF -DWITH_OPENCL=OFF \
    -DWITH_TIFF=OFF -DWITH_WEBP=OFF -DWITH_OPENEXR=OFF -DWITH_JASPER=OFF -DWITH_OPENJPEG=OFF \
    -DWITH_QUIRC=OFF -DWITH_ADE=OFF -DWITH_EIGEN=OFF -DWITH_LAPACK=OFF -DWITH_DSHOW=ON \
    -DWITH_MSMF=OFF -DWITH_OBSENSOR=OFF -DWITH_IMGCODEC_HDR=ON -DWITH_IMGCODEC_PXM=ON \
    -DBUILD_ZLIB=OFF -DBUILD_PNG=OFF -DBUILD_JPEG=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include" \
    -DJPEG_LIBRARY="$prefix/lib/libjpeg.a" -DJPEG_INCLUDE_DIR="$prefix/include" \
    -DCV_TRACE=OFF -DOPENCV_GENERATE_PKGCONFIG=OFF -DINSTALL_CREATE_DISTRIB=OFF \
    "${extra[@]}"
  cmake --build "$work/opencv" -j "$jobs"
  cmake --install "$work/opencv"
  rm -rf "$source"
}

build_googletest() {
  cmake -S "$src_googletest" -B "$work/googletest" "${cmake_common[@]}" \
    -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF
  cmake --build "$work/googletest" -j "$jobs"
  cmake --install "$work/googletest"
}

build_qrencode() {
  cmake -S "$src_qrencode" -B "$work/qrencode" "${cmake_common[@]}" \
    -DBUILD_SHARED_LIBS=OFF -DWITH_TOOLS=ON -DWITH_TESTS=OFF \
    -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  cmake --build "$work/qrencode" -j "$jobs"
  cmake --install "$work/qrencode"
}

build_fpc() {
  # The units the Pascal host uses, compiled for win64 the way the RTL's own
  # makefiles do (buildrtl builds the RTL in one go).
  local src_fpc=/usr/share/fpcsrc/$(fpc -iV)
  local units rtl=$src_fpc/rtl objpas=$src_fpc/packages/rtl-objpas/src fcl=$src_fpc/packages/fcl-base
  units=$(korvane_fpc_units)
  local base=(ppcx64 -Twin64 -Px86_64 -v0 -FU"$units" -Fu"$units" -Fi"$rtl/inc" -Fi"$rtl/x86_64" -Fi"$rtl/win"
    -Fi"$rtl/win64")
  mkdir -p "$units"
  (cd "$rtl/win64" &&
    "${base[@]}" -Us -Sg system.pp &&
    "${base[@]}" "$rtl/inc/uuchar.pp" &&
    "${base[@]}" -Fi"$rtl/objpas" "$rtl/objpas/objpas.pp" &&
    "${base[@]}" -Fi"$rtl/objpas/sysutils" -Fi"$rtl/objpas/classes" -Fu"$rtl/x86_64" -I"$rtl/win64" \
      -I"$rtl/objpas" -I"$rtl/win" -I"$rtl/win/wininc" -Fu"$rtl/win/wininc" -Fu"$rtl/win" -Fu"$rtl/win64" \
      -I"$rtl/inc" -Fu"$rtl/inc" -Fu"$rtl/objpas" buildrtl.pp &&
    "${base[@]}" -Fi"$rtl/objpas" -Fi"$objpas/inc" -Fi"$objpas/win" "$objpas/inc/strutils.pp" &&
    "${base[@]}" -Fi"$fcl/src" -Fi"$fcl/src/win" "$fcl/src/syncobjs.pp")
}

total=$SECONDS
for name in "${names[@]}"; do
  step "$name" "build_$name"
done
if [[ ! -f "$(korvane_fpc_units)/syncobjs.ppu" ]]; then
  work=$(dirname "$(korvane_fpc_units)")
  mkdir -p "$work"
  echo "windows deps: building Free Pascal's win64 units" >&2
  build_fpc >"$work/fpc.log" 2>&1 || { tail -n 20 "$work/fpc.log" >&2; exit 1; }
fi
[[ $((SECONDS - total)) -gt 0 ]] && echo "windows deps: ready in $((SECONDS - total)) s: $prefix" >&2
echo "$prefix"
