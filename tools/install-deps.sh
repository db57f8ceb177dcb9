#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing, benchmarking and the
# demo need, and any packages named as arguments. Quiet and quick when
# everything is present; runs apt-get update only when something is missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libopencv-dev libzxing-dev libzbar-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  ffmpeg qrencode libqrencode-dev
  python3 python3-numpy python3-opencv python3-setuptools python3-pip
  clang libclang-rt-14-dev clang-format
  libopencv-contrib-dev
  mono-mcs mono-runtime fp-compiler
  gstreamer1.0-plugins-good
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
echo "install-deps: installing ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
