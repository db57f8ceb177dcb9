#!/usr/bin/env bash
# Makes Korvane64-<version>-win64.zip: the two DLLs with every DLL they need
# (OpenCV's, the GCC runtime, winpthreads), the headers, the import libraries
# for MinGW (.dll.a) and MSVC (.lib, with the .def files), the C hosts as
# programs and sources, LICENSE with the licences of everything shipped, and
# README-windows.txt. Works from a fresh clone: it builds what it needs
# (tools/windows/build.sh). Then checks the zip as a user meets it: unpacked
# into an empty folder, the minimal host runs from there under Wine, with no
# other folder to find DLLs in.
#
#   tools/windows/package.sh [-o OUTPUT_DIR] [-j JOBS]
#
# The zip goes to OUTPUT_DIR (default: build-windows-package/, the folder it
# builds in); its path is printed on stdout.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/common.sh"

out=
jobs=${KORVANE_JOBS:-6}
while [[ $# -gt 0 ]]; do
  case "$1" in
    -o) out=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    *) echo "usage: $0 [-o OUTPUT_DIR] [-j JOBS]" >&2; exit 2 ;;
  esac
done

# A build folder of its own (the library and the C hosts, no tests), so that
# the test build's configuration stays as it is.
build=$(KORVANE_WINDOWS_BUILD=${KORVANE_WINDOWS_PACKAGE_BUILD:-$root/build-windows-package} \
  bash "$here/build.sh" --no-tests -j "$jobs")
prefix=$(bash "$here/build-deps.sh" -j "$jobs")
out=${out:-$build}
mkdir -p "$out"
out=$(cd "$out" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=Korvane64-$version-win64
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top=$stage/$name
mkdir -p "$top/bin" "$top/include" "$top/lib" "$top/examples" "$top/licenses"

# The DLLs and, following their imports, every DLL they need that is not part
# of Windows. A DLL found in none of the folders below and not known as a
# Windows DLL stops the packaging.
runtime=$(dirname "$($KORVANE_MINGW-g++-posix -print-file-name=libstdc++-6.dll)")
pthread=$(dirname "$(realpath "$($KORVANE_MINGW-gcc-posix -print-file-name=libwinpthread-1.dll)")")
folders=("$build/bin" "$prefix/bin" "$runtime" "$pthread")
windows_dll='^(kernel32|user32|gdi32|advapi32|ole32|oleaut32|shell32|comdlg32|comctl32|ws2_32|msvcrt|ntdll|shlwapi|winmm|bcrypt|crypt32|secur32|version|setupapi|cfgmgr32|mfplat|mf|mfreadwrite|d3d11|dxgi|opengl32|imm32|uuid|rpcrt4|api-ms-win-.*)\.dll$'
queue=(Korvane64.dll Korvane64Guarded.dll)
declare -A shipped=()
while [[ ${#queue[@]} -gt 0 ]]; do
  dll=${queue[0]}
  queue=("${queue[@]:1}")
  [[ -n "${shipped[$dll]:-}" ]] && continue
  found=
  for folder in "${folders[@]}"; do
    [[ -f "$folder/$dll" ]] && { found=$folder/$dll; break; }
  done
  if [[ -z "$found" ]]; then
    lower=${dll,,}
    [[ "$lower" =~ $windows_dll ]] && continue
    echo "package: $dll is needed but found nowhere (${folders[*]})" >&2
    exit 1
  fi
  shipped[$dll]=1
  cp "$found" "$top/bin/"
  while read -r needed; do queue+=("$needed"); done < <($KORVANE_MINGW-objdump -p "$found" | sed -n 's/^\s*DLL Name: //p')
done
cp "$build/examples/korvane-minimal-host.exe" "$build/examples/korvane-still-image-host.exe" "$top/bin/"
$KORVANE_MINGW-strip --strip-unneeded "$top/bin/"*.dll "$top/bin/"*.exe

cp "$root/include/korvane64.h" "$root/include/korvane64_guarded.h" "$top/include/"
cp "$build/bin/Korvane64.lib" "$build/bin/Korvane64Guarded.lib" "$build/src/libKorvane64.dll.a" \
  "$build/src/guarded/libKorvane64Guarded.dll.a" "$top/lib/"
cp "$root/src/boundary/exports.def" "$top/lib/Korvane64.def"
cp "$root/src/guarded/exports.def" "$top/lib/Korvane64Guarded.def"
cp "$root/examples/minimal_host.c" "$root/examples/still_image_host.c" "$top/examples/"

# Licences: the project's, and the copyright files of every source package
# whose code the DLLs carry, with those of the GCC runtime and winpthreads.
cp "$root/LICENSE" "$top/LICENSE"
source_of() { bash "$root/tools/debian-source.sh" "$@"; }
for request in zlib libpng1.6 libjpeg-turbo opencv protobuf "--line trixie zxing-cpp"; do
  # shellcheck disable=SC2086
  dir=$(source_of $request)
  cp "$dir/debian/copyright" "$top/licenses/$(basename "$dir").copyright.txt"
done
cp "$(bash "$root/tools/debian-source.sh" opencv)/LICENSE" "$top/licenses/opencv-LICENSE.txt"
for package in gcc-mingw-w64-base mingw-w64-x86-64-dev; do
  [[ -f /usr/share/doc/$package/copyright ]] && cp "/usr/share/doc/$package/copyright" "$top/licenses/$package.copyright.txt"
done
sed "s/@VERSION@/$version/g" "$here/README-windows.txt" >"$top/README-windows.txt"

# Windows line ends for the text files a Windows user opens.
for text in "$top/README-windows.txt" "$top/LICENSE" "$top/licenses/"*.txt; do
  sed -i 's/\r$//; s/$/\r/' "$text"
done

zip=$out/$name.zip
rm -f "$zip"
(cd "$stage" && /usr/bin/python3 -m zipfile -c "$zip" "$name")

# The check: an empty folder, the zip unpacked, the host run from there.
korvane_wine_setup
check=$(mktemp -d)
trap 'rm -rf "$stage" "$check"' EXIT
/usr/bin/python3 -m zipfile -e "$zip" "$check"
# wine-run-body.sh: Wine's rare silent failure to start is tried once more.
result=$(cd "$check/$name/bin" && env -u WINEPATH bash "$here/wine-run-body.sh" korvane-minimal-host.exe 2>&1) || {
  echo "package: the minimal host failed from the unpacked zip: $result" >&2
  exit 1
}
expected="gray: 1 channel(s), 2x1, values 29 76"
[[ "$result" == *"$expected"* ]] || {
  echo "package: the minimal host printed '$result', not '$expected'" >&2
  exit 1
}
echo "package: $name.zip: ${#shipped[@]} DLLs, $(du -k "$zip" | cut -f1) KiB; unpacked, the minimal host prints: $expected" >&2
echo "$zip"
