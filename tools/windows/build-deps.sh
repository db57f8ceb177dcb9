#!/usr/bin/env bash
# Cross-builds the Windows x64 dependencies of the library from Debian's source
# packages and prints the prefix they are installed in:
#
#   zlib, libpng, libjpeg-turbo   static, inside OpenCV's imgcodecs
#   protobuf                      static, inside OpenCV's dnn (WeChat reader)
#   OpenCV 4.6 + contrib          DLLs: core imgproc imgcodecs videoio highgui
#                                 objdetect (+ calib3d features2d flann) and
#                                 dnn + wechat_qrcode; FFmpeg and Media
#                                 Foundation off, DirectShow on
#   zxing-cpp 2.3                 static, readers only
#   GoogleTest                    static, from Debian's googletest package
#                                 (/usr/src/googletest), for the test suite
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
korvane_install_packages googletest
if [[ $wechat -eq 1 ]]; then
  # dnn's message code is generated with the host's protoc, which must match
  # the cross-built runtime (both Debian 12's protobuf 3.21).
  korvane_install_packages protobuf-compiler
fi

# Bump when a build step below changes what gets installed.
recipe=3

source_of() { bash "$root/tools/debian-source.sh" "$@"; }
src_zlib=$(source_of zlib)
src_png=$(source_of libpng1.6)
src_jpeg=$(source_of libjpeg-turbo)
src_opencv=$(source_of opencv)
src_zxing=$(source_of --line trixie zxing-cpp)
names=(zlib png jpeg opencv zxing)
if [[ $wechat -eq 1 ]]; then
  src_protobuf=$(source_of protobuf)
  names=(zlib png jpeg protobuf opencv zxing)
fi

src_googletest=/usr/src/googletest
names+=(googletest)

compiler=$($KORVANE_MINGW-g++-posix -dumpfullversion)
key="recipe $recipe; gcc $compiler; wechat $wechat"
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
  local modules=core,imgproc,imgcodecs,videoio,highgui,objdetect,calib3d,features2d,flann
  local extra=()
  if [[ $wechat -eq 1 ]]; then
    modules+=,dnn,wechat_qrcode
    extra=(
      -DOPENCV_EXTRA_MODULES_PATH="$src_opencv/contrib/modules"
      -DWITH_PROTOBUF=ON -DBUILD_PROTOBUF=OFF -DPROTOBUF_UPDATE_FILES=ON
      -DProtobuf_PROTOC_EXECUTABLE="$(command -v protoc)"
      -DProtobuf_INCLUDE_DIR="$prefix/include" -DProtobuf_LIBRARY="$prefix/lib/libprotobuf.a"
      -DOPENCV_DNN_OPENCL=OFF -DWITH_VULKAN=OFF -DWITH_INF_ENGINE=OFF -DWITH_NGRAPH=OFF
    )
  else
    extra=(-DWITH_PROTOBUF=OFF)
  fi
  cmake -S "$src_opencv" -B "$work/opencv" "${cmake_common[@]}" \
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
}

build_googletest() {
  cmake -S "$src_googletest" -B "$work/googletest" "${cmake_common[@]}" \
    -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF
  cmake --build "$work/googletest" -j "$jobs"
  cmake --install "$work/googletest"
}

build_zxing() {
  cmake -S "$src_zxing" -B "$work/zxing" "${cmake_common[@]}" \
    -DBUILD_SHARED_LIBS=OFF -DZXING_READERS=ON -DZXING_WRITERS=OFF -DZXING_EXAMPLES=OFF \
    -DZXING_BLACKBOX_TESTS=OFF -DZXING_UNIT_TESTS=OFF -DZXING_PYTHON_MODULE=OFF \
    -DZXING_DEPENDENCIES=LOCAL
  cmake --build "$work/zxing" -j "$jobs"
  cmake --install "$work/zxing"
  # The static library needs the thread library, which its package file does
  # not look for.
  local config=$prefix/lib/cmake/ZXing/ZXingConfig.cmake
  { printf 'include(CMakeFindDependencyMacro)\nfind_dependency(Threads)\n'; cat "$config"; } >"$config.new"
  mv "$config.new" "$config"
}

total=$SECONDS
for name in "${names[@]}"; do
  step "$name" "build_$name"
done
[[ $((SECONDS - total)) -gt 0 ]] && echo "windows deps: ready in $((SECONDS - total)) s: $prefix" >&2
echo "$prefix"
