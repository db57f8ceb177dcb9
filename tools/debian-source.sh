#!/usr/bin/env bash
# Fetches a Debian source package and prints the folder it is unpacked in.
#
#   tools/debian-source.sh [--line bookworm|trixie] [--refresh] PACKAGE[=VERSION]
#
# The package comes from Debian's mirror through apt's own options (a private
# deb-src list, private package lists and cache), so nothing on the machine
# changes: no file under /etc/apt or /var is written. Everything lands in
# ${KORVANE_CACHE:-$HOME/.cache/korvane64}/debian-source/<line>/, outside the
# source tree. A package fetched once is reused without touching the network;
# --refresh looks the newest version of the line up again. Stdout carries only
# the unpacked folder; progress and errors go to stderr. Several callers may
# run at once: one lock per line serialises them.
set -euo pipefail

usage() {
  echo "usage: $0 [--line bookworm|trixie] [--refresh] PACKAGE[=VERSION]" >&2
  exit 2
}

line=bookworm
refresh=0
request=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --line) [[ $# -ge 2 ]] || usage; line=$2; shift 2 ;;
    --line=*) line=${1#--line=}; shift ;;
    --refresh) refresh=1; shift ;;
    -h | --help) usage ;;
    -*) usage ;;
    *) [[ -z "$request" ]] || usage; request=$1; shift ;;
  esac
done
[[ -n "$request" ]] || usage
case "$line" in
  bookworm | trixie) ;;
  *) echo "debian-source: unknown line '$line' (bookworm or trixie)" >&2; exit 2 ;;
esac
package=${request%%=*}
version=
[[ "$request" == *=* ]] && version=${request#*=}
[[ "$package" =~ ^[a-z0-9][a-z0-9+.-]+$ ]] || { echo "debian-source: bad package name '$package'" >&2; exit 2; }

for tool in apt-get dpkg-source flock; do
  command -v "$tool" >/dev/null || { echo "debian-source: needs $tool (apt-get install dpkg-dev)" >&2; exit 1; }
done

cache=${KORVANE_CACHE:-$HOME/.cache/korvane64}
base=$cache/debian-source/$line
mkdir -p "$base/apt/lists/partial" "$base/apt/cache/archives/partial" "$base/src"
list=$base/apt/sources.list
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $line main" >"$list.new"
mv -f "$list.new" "$list"

# The record of what was fetched: src/<package>.current holds the folder name
# of the newest fetch, src/<package>_<version>.dir the folder of one version.
exec 9>"$base/lock"
flock 9

record() { # the folder recorded for $1 (a file under src/), if it still exists
  local file=$base/src/$1 dir
  [[ -f "$file" ]] || return 1
  dir=$base/src/$(cat "$file")
  [[ -d "$dir" ]] || return 1
  echo "$dir"
}

if [[ $refresh -eq 0 ]]; then
  if [[ -n "$version" ]]; then
    record "${package}_${version}.dir" && exit 0
  else
    record "$package.current" && exit 0
  fi
fi

apt_options=(
  -o "Dir::Etc::SourceList=$list"
  -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$base/apt/lists"
  -o "Dir::Cache=$base/apt/cache"
  -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
  -o APT::Sandbox::User=root
)
if [[ $refresh -eq 1 ]] || ! compgen -G "$base/apt/lists/*Sources*" >/dev/null; then
  echo "debian-source: reading Debian $line's source index" >&2
  apt-get "${apt_options[@]}" -qq update >&2
fi

# The version apt would fetch, read from the private index.
wanted=$version
if [[ -z "$wanted" ]]; then
  for candidate in $(apt-cache "${apt_options[@]}" showsrc --only-source "$package" 2>/dev/null |
    awk '/^Version:/ { print $2 }'); do
    if [[ -z "$wanted" ]] || dpkg --compare-versions "$candidate" gt "$wanted"; then
      wanted=$candidate
    fi
  done
  [[ -n "$wanted" ]] || { echo "debian-source: no source package '$package' in Debian $line" >&2; exit 1; }
fi
if dir=$(record "${package}_${wanted}.dir"); then
  basename "$dir" >"$base/src/$package.current"
  echo "$dir"
  exit 0
fi

work=$(mktemp -d "$base/src/.fetch-$package.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "debian-source: fetching $package $wanted (Debian $line)" >&2
(cd "$work" && apt-get "${apt_options[@]}" -qq --download-only source "$package=$wanted" >&2)
dsc=$(find "$work" -maxdepth 1 -name '*.dsc' | head -n 1)
[[ -n "$dsc" ]] || { echo "debian-source: apt-get fetched no .dsc for $package" >&2; exit 1; }
(cd "$work" && dpkg-source --no-copy -x "$(basename "$dsc")" unpacked >/dev/null 2>"$work/dpkg-source.log") || {
  cat "$work/dpkg-source.log" >&2
  exit 1
}
upstream=${wanted#*:}
name=$package-$upstream
rm -rf "${base:?}/src/$name"
mv "$work/unpacked" "$base/src/$name"
echo "$name" >"$base/src/${package}_${wanted}.dir"
echo "$name" >"$base/src/$package.current"
echo "$base/src/$name"
