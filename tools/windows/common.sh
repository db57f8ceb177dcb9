# Shared by the scripts in tools/windows (sourced, not run).

KORVANE_CACHE=${KORVANE_CACHE:-$HOME/.cache/korvane64}
KORVANE_MINGW=x86_64-w64-mingw32
export KORVANE_CACHE

# korvane_install_packages PACKAGE...: installs the Debian packages that are
# missing (apt-get update only then), as root or through sudo.
korvane_install_packages() {
  local missing=() package status
  for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  local sudo=()
  if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || {
      echo "windows: need root or sudo to install: ${missing[*]}" >&2
      return 1
    }
    sudo=(sudo)
  fi
  echo "windows: installing ${missing[*]}" >&2
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# The cross compilers, the tools that fetch Debian's sources and build them.
korvane_windows_packages() {
  korvane_install_packages cmake ninja-build dpkg-dev xz-utils patch \
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
    mingw-w64-x86-64-dev
}

# Wine for running the cross-built programs, with a private prefix (created on
# first use, without dialogs) so that nothing in the user's ~/.wine changes.
korvane_wine_setup() {
  korvane_install_packages wine wine64
  export WINEPREFIX=${KORVANE_WINEPREFIX:-$KORVANE_CACHE/windows/wineprefix}
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    echo "windows: creating the Wine prefix $WINEPREFIX" >&2
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1 || true
    wineserver -w || true
  fi
}

# Where tools/windows/build-deps.sh puts Free Pascal's win64 units (made from
# Debian's fpc-source, named after its version).
korvane_fpc_units() {
  echo "$KORVANE_CACHE/windows/fpc-$(dpkg-query -W -f='${Version}' fpc-source)/win64"
}
